/*
 * Builds and runs the console's main window. The constructor creates the skinned controls from
 * MainControlInventory and the scheduler timers, hooks the window into the context's hubs, curve,
 * history and supervision, runs Form_Load and starts USB last. Each control's tag and inventory
 * row are kept in maps; ControlsAddr_Init turns the tags into addresses, and a page's controls are
 * then picked by address range from the model's PageAddrLo/PageAddrHi. A page change hides those
 * controls, redoes their backgrounds, shows them and reads their values from the parameter table.
 * Closing runs closeEvent, Form_QueryUnload and Form_Unload; while a reply wait runs, Timer5
 * retries the close.
 */
#include "ui/FrmEQ.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "curve/CurveContext.h"
#include "model/ValueScales.h"
#include "platform/qt/PresetFolder.h"
#include "resources/SkinResources.h"
#include "skin/ScrollBarRow.h"
#include "ui/FrmProgramManager.h"
#include "ui/KeyPreview.h"

namespace brelix {

namespace {

// The top value that Form_KeyPress steps a common fader up to.
constexpr int kFaderTop = 80;
// Command5 in the row of the page buttons, right of the start width.
constexpr int kFrameRateLeft = 1072;
constexpr int kFrameRateTop = 38;

// Rounds in the current floating-point rounding mode. An integer twip count never divides by 15 to
// exactly .5.
int TwToPx(int tw) { return static_cast<int>(std::nearbyint(tw / double(kTwipsPerPixel))); }

// "&HA12" -> 2578; -1 when the tag is not one hexadecimal number.
int HexTagAddr(const QString& tag) {
  const std::string s = tag.toStdString();
  // "&H" with nothing after it, and any tag without that prefix, gives -1.
  if (s.size() < 3 || s.compare(0, 2, "&H") != 0) return -1;
  int v = -1;
  const auto r = std::from_chars(s.data() + 2, s.data() + s.size(), v, 16);
  // The digits must reach the end of the tag: trailing text, no digits or an out-of-range value
  // all give -1.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() ? v : -1;
}

// TagOf returns a reference, so the answer for an unknown control needs static storage.
const QString kNoTag;

}  // namespace

// The order of steps matters. CreateControls fills tags_ and the panels before Form_Load uses
// them, the hubs and curve are attached before the form loads, and StartUsb comes last, once the
// window is whole.
FrmEQ::FrmEQ(ConsoleContext& ctx, int screenHeight, QWidget* parent)
    : QWidget(parent),
      ctx_(ctx),
      screenHeight_(screenHeight),
      skinView_(ctx.Model(), [this] { return AppClosing(); }),
      gdi_((InitSkinResources(), images_), skinView_) {
  images_.LoadSkinImages();
  setWindowTitle(kOfflineCaption);
  setMinimumSize(MainLayout::kMinWidth, MainLayout::kMinHeight);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  CreateControls();
  CreateTimers();
  ctx_.LinkUiHub().SetTarget(this);
  ctx_.TransferUiHub().SetTarget(this);
  ctx_.Curve().Attach(*this, Picture1->Renderer());
  ctx_.Curve().SetRefresh(*this);
  ctx_.History().SetRefresh(*this);
  ctx_.Supervision().SetDrawWaveFrame([this] { Picture1->Redraw(); });
  Form_Load();
  ConnectHandlers();
  CreateCommands();
  new KeyPreview(*this, [this](QChar key) { Form_KeyPress(key); });
  ctx_.StartUsb();
}

FrmEQ::~FrmEQ() {
  // The dialogs reach back into this window as they go (the device settings
  // dialog clears DeviceSettingOpen): they go first, while it is whole.
  std::vector<QPointer<QDialog>> dialogs;
  // Each dialog is held through a QPointer, so one that an earlier dialog's deletion already took
  // is null here, and deleting null does nothing.
  for (QDialog* d : findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) dialogs.emplace_back(d);
  for (const QPointer<QDialog>& d : dialogs) delete d.data();
  ctx_.LinkUiHub().SetTarget(nullptr);
  ctx_.TransferUiHub().SetTarget(nullptr);
  // The preset-dialog hub is detached only when presetDialogs_ exists.
  if (presetDialogs_) ctx_.PresetDialogsHub().SetTarget(nullptr);
  ctx_.History().DetachRefresh();
  ctx_.Supervision().SetDrawWaveFrame({});
  ctx_.Curve().DetachWindow();
  // Removes every timer CreateTimers registered, by the ids kept in timers_.
  for (const auto& [name, id] : timers_) ctx_.Sched().RemoveTimer(id);
}

bool FrmEQ::AppClosing() const { return ctx_.Link().AppClosing; }

// ---------------------------------------------------------------------------
// Building the window from the inventory

QWidget* FrmEQ::HostOf(CtlHost host) {
  // Page panels map to their PictureMode backdrop; any other host that is neither the title strip
  // nor the bottom bar is the window itself.
  if (IsPanel(host)) return PictureMode[PanelOf(host)];
  switch (host) {
    case CtlHost::TitleStrip:
      return Picture2;
    case CtlHost::BottomBar:
      return Picture4;
    default:
      return this;
  }
}

void FrmEQ::Place(SkinnedControl* control, const ControlRow& row) {
  // RowRect is given the bottom bar's width, so rows placed against that bar must be placed again
  // when the bar's width changes (see Form_Resize).
  const PixelRect r = RowRect(row, Picture4->width());
  control->move(r.left, r.top);
}

void FrmEQ::CreateControls() {
  windowBackdrop_ = Backdrop::Load("window", 1000, 1500);
  Picture2 = new Backdrop(this);
  Picture2->SetPicture(Backdrop::Load("title", 976, 33));
  Picture2->SetExtend(Backdrop::Extend::RightEnd);
  Picture2->setGeometry(MainLayout::kTitleStrip.left, MainLayout::kTitleStrip.top,
                        MainLayout::kTitleStrip.width, MainLayout::kTitleStrip.height);
  Picture2->installEventFilter(this);
  // Eight page panels, all made now; only page 0 starts visible.
  for (int p = 0; p < 8; ++p) {
    PictureMode[p] = new Backdrop(this);
    PictureMode[p]->SetPicture(
        Backdrop::Load(QString("page%1").arg(p), kPanelWidthPx, kPanelHeightPx));
    PictureMode[p]->setVisible(p == 0);
  }
  Picture1 = new CurveWidget(ctx_.Curve(), gdi_, this);
  // The bottom bar has no picture of its own: the window's shows through.
  Picture4 = new Backdrop(this);
  Picture4->setGeometry(8, 324, MainLayout::kStartWidth - 15, MainLayout::kBarHeight);
  ProgressBar1 = new C_ProgressBar(Picture4);
  ProgressBar1->setGeometry(330, 2, 300, 21);
  // Hidden until SetProgressVisible shows it.
  ProgressBar1->hide();
  Command5 = new QPushButton(QStringLiteral("0Hz"), this);
  Command5->setGeometry(kFrameRateLeft, kFrameRateTop, 65, 25);
  // No focus and no auto-default: Enter never presses the frame-rate button.
  Command5->setFocusPolicy(Qt::NoFocus);
  Command5->setAutoDefault(false);
  // A diagnostic, but on the skin: its dark ground, not the platform's face.
  Command5->setStyleSheet(
      QStringLiteral("QPushButton { background: #15181c; color: #dddddd; "
                     "border: 1px solid #4a4f57; border-radius: 3px; }"));

  // Sliders are indexed directly, so each slider row's index must be below kSliderCount. The other
  // arrays grow on demand through sized, which fills any gaps with null.
  MyScrollBar.assign(kSliderCount, nullptr);
  auto sized = [](auto& vec, int index) -> auto& {
    if (static_cast<int>(vec.size()) <= index) vec.resize(index + 1, nullptr);
    return vec[index];
  };
  for (const ControlRow& row : MainControlInventory()) {
    QWidget* host = HostOf(row.host);
    SkinnedControl* made = nullptr;
    if (row.kind == CtlKind::Slider) {
      ScrollBarRow design;
      design.index = row.index;
      design.scrollBarType = row.scrollBarType;
      design.hScrollSize = row.hScrollSize;
      design.valueType = row.valueType;
      design.maxValue = row.maxValue;
      design.eqNormalStyle = row.eqNormalStyle;
      // The common faders' fills follow their mutes.
      if (row.scrollBarType == 6) design.muteRamIndex = 2593 + row.index;
      auto* s = MScrollBar::FromRow(
          design, MScrollBar::Services{gdi_, skinView_, ctx_.Model().Scales, ctx_.Sched()}, host);
      MyScrollBar[row.index] = s;
      // Each slider's Scroll signal reaches MyScrollBar_Scroll with the slider's inventory index.
      connect(s, &SliderCtl::Scroll, this, [this, i = row.index] { MyScrollBar_Scroll(i); });
      made = s;
    } else if (row.kind == CtlKind::List) {
      MComboBox::Row design;
      design.showType = row.showType;
      if (!row.specialFeature.empty()) design.specialFeature = row.specialFeature;
      auto* l = MComboBox::Create(design, gdi_, skinView_, host);
      sized(MyComboBox, row.index) = l;
      made = l;
    } else {
      auto* b = new ButtonCtl(gdi_, skinView_, host);
      b->SetPNGIndexStr(QString::fromUtf8(row.images.data(), row.images.size()));
      b->SetActionType(row.actionType);
      made = b;
      switch (row.array) {
        case CtlArray::MyBTN:
          sized(MyBTN, row.index) = b;
          break;
        case CtlArray::MyMute:
          sized(MyMute, row.index) = b;
          break;
        case CtlArray::SingleMute:
          sized(SingleMute, row.index) = b;
          break;
        case CtlArray::OptionInput:
          sized(OptionInput, row.index) = b;
          break;
        case CtlArray::OptionFBX:
          sized(OptionFBX, row.index) = b;
          break;
        case CtlArray::OptionFBX2:
          sized(OptionFBX2, row.index) = b;
          break;
        case CtlArray::cmdPage:
          sized(cmdPage, row.index) = b;
          connect(b, &ButtonCtl::Click, this, [this, i = row.index] { cmdPage_Click(i); });
          break;
        case CtlArray::Command3:
          sized(Command3, row.index) = b;
          connect(b, &ButtonCtl::Click, this, [this, i = row.index] { Command3_Click(i); });
          break;
        case CtlArray::cmdBassMode:
          sized(cmdBassMode, row.index) = b;
          break;
        case CtlArray::cmdBassAutoControl2:
          sized(cmdBassAutoControl2, row.index) = b;
          break;
        case CtlArray::cmdRecordPage:
          cmdRecordPage = b;
          break;
        case CtlArray::MBtnFlag2:
          MBtnFlag2 = b;
          break;
        case CtlArray::ToneLabel:
          ToneLabel = b;
          break;
        case CtlArray::ToneSub:
          ToneSub = b;
          break;
        case CtlArray::ToneAdd:
          ToneAdd = b;
          break;
        case CtlArray::cmdBassAutoControl:
          cmdBassAutoControl = b;
          break;
        case CtlArray::cmdPreShow:
          cmdPreShow = b;
          break;
        case CtlArray::cmdLoad:
          cmdLoad = b;
          break;
        case CtlArray::cmdSaveDevice:
          cmdSaveDevice = b;
          break;
        case CtlArray::cmdByPass:
          cmdByPass = b;
          break;
        case CtlArray::cmdReset:
          cmdReset = b;
          break;
        case CtlArray::cmdUndo:
          cmdUndo = b;
          break;
        case CtlArray::cmdRedo:
          cmdRedo = b;
          break;
        case CtlArray::cmdModeCopy:
          cmdModeCopy = b;
          break;
        case CtlArray::cmdConnectStatus:
          cmdConnectStatus = b;
          break;
        default:
          break;
      }
    }
    // Every control, whatever its kind, gets its special feature, its tag and row in the lookup
    // maps, and its place.
    made->SetSpecialFeature(
        QString::fromUtf8(row.specialFeature.data(), static_cast<int>(row.specialFeature.size())));
    tags_[made] = QString::fromStdString(TagText(row));
    rows_[made] = &row;
    Place(made, row);
    // The page tabs the design keeps away from the row are not offered.
    if (row.host == CtlHost::Window && !row.onPanel) made->hide();
  }
  // Page tab 0 and Command3 member 0 start pressed.
  cmdPage[0]->SetValue(1);
  Command3[0]->SetValue(1);
}

void FrmEQ::CreateTimers() {
  Scheduler& s = ctx_.Sched();
  // Each timer's id is stored under its name for TimerId; a timer starts disabled unless on is
  // given.
  auto add = [&](const char* name, int ms, std::function<void()> fn, bool on = false) {
    timers_[name] = s.AddTimer(ms, std::move(fn), on);
  };
  // Timer1 runs every second from the start; Timer1_Timer relies on that period to show frames per
  // second.
  add(
      "Timer1", 1000, [this] { Timer1_Timer(); }, true);
  add("timerToneReset", kToneResetMs, [this] { timerToneReset_Timer(); });
  add("Timer5", kDeferredCloseMs, [this] { Timer5_Timer(); });
}

Scheduler::TimerId FrmEQ::TimerId(const char* name) const {
  const auto it = timers_.find(name);
  // An unknown name gives 0.
  return it == timers_.end() ? 0 : it->second;
}

const QString& FrmEQ::TagOf(const SkinnedControl* control) const {
  const auto it = tags_.find(control);
  return it == tags_.end() ? kNoTag : it->second;
}

const ControlRow* FrmEQ::RowOf(const SkinnedControl* control) const {
  const auto it = rows_.find(control);
  return it == rows_.end() ? nullptr : it->second;
}

// Every non-empty tag is parsed into an address; a tag that does not parse gives the control
// address -1. The const_cast is needed because the map's key is a pointer to const.
void FrmEQ::ControlsAddr_Init() {
  for (const auto& [control, tag] : tags_) {
    if (tag.isEmpty()) continue;
    const auto addr = ValueScales::ParseTagAddr(tag.toStdString());
    const_cast<SkinnedControl*>(control)->SetAddr(addr.value_or(-1));
  }
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

void FrmEQ::Form_Load() {
  // The screen height comes from the constructor's argument when it is positive, otherwise from
  // the primary screen's available height, and otherwise falls back to 1080.
  const int screenH = screenHeight_ > 0 ? screenHeight_
                      : QGuiApplication::primaryScreen()
                          ? QGuiApplication::primaryScreen()->availableGeometry().height()
                          : 1080;
  // Moves to the start left and keeps the current y.
  move(MainLayout::kStartLeft, y());
  MainFormLoaded = true;
  resize(MainLayout::kStartWidth, MainLayout::StartHeight(screenH));
  PresetFolderPath = PresetFolder(ctx_.ProgramFolder(), ctx_.UserDataFolder()).Resolve();
  for (Backdrop* panel : PictureMode) {
    panel->setGeometry(MainLayout::kPanel.left, MainLayout::kPanel.top, MainLayout::kPanel.width,
                       MainLayout::kPanel.height);
  }
  // The parameter table must be ready before ShowStartSelections reads values from it.
  ctx_.Model().InitParamTable();
  ControlsAddr_Init();
  ctx_.Model().CountMenuItems();
  CurrentPage = 0;
  ctx_.History().ClearUndoHistory();
  ctx_.Link().Log.SetCommLogSync(true);
  ctx_.Sched().SetEnabled(TimerId("Timer1"), true);
  // The first screen shows the table, not blank selectors, until the first
  // page change fills the page.
  ShowStartSelections();
  Form_Resize();
}

void FrmEQ::Form_Activate() {
  // StartPageInit runs once per load; Form_Unload clears FormActivated.
  if (FormActivated) return;
  FormActivated = true;
  StartPageInit();
  // The curve picture hooks its wheel itself when it is made.
}

bool FrmEQ::Form_QueryUnload() {
  // The answer decides only whether the exit-save dialog opens (when ShowExitSave is set); the
  // closing steps follow either way.
  const MsgAnswer answer = ctx_.Notices().Show(kCloseQuestion, MsgIcon::None, MsgButtons::YesNo);
  if (answer == MsgAnswer::Yes && ShowExitSave) ShowExitSave();
  ctx_.Link().BeginClosing();
  // A reply wait that is running sees the flag and ends.
  QCoreApplication::processEvents();
  const CurveInput& curve = ctx_.Curve().Input;
  for (Scheduler::TimerId id :
       {curve.tmrNoOper, curve.tmrGradient, curve.tmrDrawWave, curve.Timer7}) {
    ctx_.Sched().SetEnabled(id, false);
  }
  // Ends a running undo burst with its timer; nothing is undone after this.
  ctx_.History().ClearUndoHistory();
  ctx_.Supervision().Stop();
  // True when no reply wait runs: the caller then unloads. Otherwise the user is told, and Timer5
  // repeats the close later.
  if (!ctx_.Link().ReplyWaitActive()) return true;
  // Unloading inside a wait would free what the waiting frames still use:
  // the close is repeated once no wait runs.
  ctx_.Notices().Show(kCloseNotice, MsgIcon::Exclamation, MsgButtons::Ok);
  closePending_ = true;
  ctx_.Sched().SetEnabled(TimerId("Timer5"), true);
  return false;
}

// Polls until no reply wait runs, then stops itself, unloads and sets closeApproved_, so
// closeEvent accepts without asking again.
void FrmEQ::Timer5_Timer() {
  if (ctx_.Link().ReplyWaitActive()) return;
  ctx_.Sched().SetEnabled(TimerId("Timer5"), false);
  Form_Unload();
  closeApproved_ = true;
  close();
}

void FrmEQ::Timer1_Timer() {
  CurveRenderer& curve = Picture1->Renderer();
  // FrameCount counts the frames drawn since the last tick, so with Timer1's 1000 ms period the
  // button shows frames per second.
  Command5->setText(QString::number(curve.FrameCount) + QStringLiteral("Hz"));
  curve.FrameCount = 0;
}

void FrmEQ::Form_Unload() {
  // Runs once: closeEvent and Timer5 may both reach it.
  if (unloaded_) return;
  ctx_.Sched().SetEnabled(TimerId("timerToneReset"), false);
  // Every other window of the console, the most recent first.
  const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Only child windows that are visible are closed.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if ((*it)->isWindow() && (*it)->isVisible()) (*it)->close();
  }
  Picture1->Renderer().ReleaseWaveDCs();
  MainFormLoaded = false;
  FormActivated = false;
  unloaded_ = true;
}

void FrmEQ::Form_KeyPress(QChar key) {
  int index = -1;
  int step = 0;
  // q/a, w/s and e/d step common faders 0, 1 and 2 up or down by one; the keys are case-sensitive,
  // so other characters are ignored.
  switch (key.unicode()) {
    case 'q':
      index = 0, step = 1;
      break;
    case 'a':
      index = 0, step = -1;
      break;
    case 'w':
      index = 1, step = 1;
      break;
    case 's':
      index = 1, step = -1;
      break;
    case 'e':
      index = 2, step = 1;
      break;
    case 'd':
      index = 2, step = -1;
      break;
    default:
      return;
  }
  SliderCtl* fader = MyScrollBar[index];
  const float v = fader->Value();
  // Steps stop at 0 and kFaderTop: at 80, 'q' does nothing. A step that is taken runs the scroll
  // handler, as a user move would.
  if (step > 0 && v >= kFaderTop) return;
  if (step < 0 && v <= 0) return;
  fader->SetValue(v + static_cast<float>(step));
  MyScrollBar_Scroll(index);
}

// ---------------------------------------------------------------------------
// Pages

bool FrmEQ::InPage(const SkinnedControl* control, int lo, int hi) const {
  // A null control is in no page.
  return control && control->Addr() >= lo && control->Addr() <= hi;
}

std::vector<SkinnedControl*> FrmEQ::PageControls(int page) const {
  std::vector<SkinnedControl*> out;
  if (page < 0 || page > 7) return out;
  const int lo = ctx_.Model().PageAddrLo[page];
  const int hi = ctx_.Model().PageAddrHi[page];
  for (SliderCtl* s : MyScrollBar) {
    if (InPage(s, lo, hi)) out.push_back(s);
  }
  for (ButtonCtl* b : MyBTN) {
    if (InPage(b, lo, hi)) out.push_back(b);
  }
  for (ListCtl* l : MyComboBox) {
    if (InPage(l, lo, hi)) out.push_back(l);
  }
  for (ButtonCtl* m : MyMute) {
    // Mutes and MBtnFlag2 join a page through their inventory row (IsPageExtra), not by address.
    // RowOf must find a row for each of them.
    if (IsPageExtra(*RowOf(m), page)) out.push_back(m);
  }
  if (IsPageExtra(*RowOf(MBtnFlag2), page)) out.push_back(MBtnFlag2);
  return out;
}

void FrmEQ::cmdPage_Click(int index) {
  // Exactly one tab is pressed: the one clicked.
  for (int i = 0; i < static_cast<int>(cmdPage.size()); ++i) cmdPage[i]->SetValue(i == index);
  CurrentPage = index;
  ctx_.Curve().Context.CurrentPage = index;
  ChangePage();
}

void FrmEQ::ChangePage() {
  const int p = CurrentPage;
  if (p < 0 || p > 7) return;
  // The sequence is: show the page's panel, hide its controls, place the Effect group on page 3,
  // let pending events run, redo the backgrounds, show the controls, then load their values.
  for (Backdrop* panel : PictureMode) panel->hide();
  PictureMode[p]->show();
  const std::vector<SkinnedControl*> controls = PageControls(p);
  for (SkinnedControl* c : controls) c->hide();
  if (p == 3) ArrangeEffectEQ();
  QCoreApplication::processEvents();
  for (SkinnedControl* c : controls) c->BkGround_Init(false);
  for (SkinnedControl* c : controls) c->show();
  RefreshControlsFromTable();
  ctx_.Curve().Editor.UpdateBandFocus();
}

void FrmEQ::ArrangeEffectEQ() {
  const int g = EffectEQGroup;
  // A group outside 0..2 leaves the sliders where they are.
  if (g < 0 || g > 2) return;
  for (int k = 0; k < 15; ++k) {
    SliderCtl* s = MyScrollBar[157 + k];
    // Sliders 157..171 are three groups of five, with group k / 5 and band k % 5. For g = 1,
    // slider 164 (k = 7) goes to band 2's left, and k = 2 goes to kAwayTw. Only x changes.
    const int leftTw = k / 5 == g ? MainLayout::EffectBandLeftTw(k % 5) : MainLayout::kAwayTw;
    s->move(TwToPx(leftTw), s->y());
  }
}

void FrmEQ::Command3_Click(int index) {
  EffectEQGroup = index;
  ctx_.Curve().Context.EffectEQGroup = index;
  for (ButtonCtl* b : Command3) b->SetValue(0);
  Command3[index]->SetValue(1);
  // The same hide, place, process, background and show sequence as ChangePage, limited to the
  // fifteen Effect sliders.
  for (int i = 157; i <= 171; ++i) MyScrollBar[i]->hide();
  ArrangeEffectEQ();
  QCoreApplication::processEvents();
  for (int i = 157; i <= 171; ++i) MyScrollBar[i]->BkGround_Init(false);
  for (int i = 157; i <= 171; ++i) MyScrollBar[i]->show();
  RefreshControlsFromTable();
  ctx_.Curve().Editor.UpdateBandFocus();
}

void FrmEQ::StartPageInit() {
  for (const auto& [control, tag] : tags_) {
    // Only controls whose tag is exactly "Button" get BkGround_Init with its default argument.
    if (tag == "Button") const_cast<SkinnedControl*>(control)->BkGround_Init();
  }
  const GlobalValue& gv = ctx_.Model();
  // Page 0 sliders and sliders at or above kFirstCommonAddr start shown.
  auto started = [&](const SliderCtl* s) {
    return (s->Addr() >= gv.PageAddrLo[0] && s->Addr() <= gv.PageAddrHi[0]) ||
           s->Addr() >= kFirstCommonAddr;
  };
  for (SliderCtl* s : MyScrollBar) {
    if (started(s)) s->BkGround_Init(false);
  }
  // All backgrounds are done in one pass before any slider is shown.
  for (SliderCtl* s : MyScrollBar) {
    if (started(s)) s->setVisible(true);
  }
  for (int i = 0; i < 3; ++i) {
    const ParamSlot* slot = gv.ParamTable.Find(0, MyScrollBar[i]->Addr());
    // A slot missing from the table leaves the fader's value unchanged.
    if (slot) MyScrollBar[i]->SetValue(static_cast<float>(slot->Value));
  }
  DrawPageWave(false);
  ctx_.Curve().Editor.UpdateBandFocus();
}

void FrmEQ::RefreshControlsFromTable() {
  const GlobalValue& gv = ctx_.Model();
  const int p = CurrentPage;
  if (p < 0 || p > 7) return;
  const int lo = gv.PageAddrLo[p];
  const int hi = gv.PageAddrHi[p];
  // BassMode 1 reads slot 1, any other mode slot 0. The common faders, mutes and bypass always
  // read slot 0.
  const int slot = gv.BassMode == 1 ? 1 : 0;
  auto value = [&](int s, int a) { return gv.ParamTable.At(s, a).Value; };

  // The band list binds the page's sliders afresh below; an index left from
  // an earlier binding (a group of the Effect page not shown now) must not
  // keep a slider from showing its value.
  for (SliderCtl* s : MyScrollBar) {
    if (InPage(s, lo, hi)) s->SetEQindex({});
  }
  for (SliderCtl* s : MyScrollBar) {
    // Band gains come from the band list (its records hold no Value).
    if (InPage(s, lo, hi) && gv.ParamTable.At(0, s->Addr()).Kind != 1) {
      s->SetValue(static_cast<float>(value(slot, s->Addr())));
    }
  }
  for (ListCtl* l : MyComboBox) {
    if (InPage(l, lo, hi)) l->SetValue(value(slot, l->Addr()));
  }
  for (ButtonCtl* b : MyBTN) {
    if (InPage(b, lo, hi)) b->SetValue(value(slot, b->Addr()));
  }
  for (int i = 0; i < 3; ++i) {
    MyScrollBar[i]->SetValue(static_cast<float>(value(0, MyScrollBar[i]->Addr())));
  }
  // Pages 1 and 2 also show the selection of their own option group.
  if (p == 1) ShowSelection(OptionFBX, 2572);
  if (p == 2) ShowSelection(OptionFBX2, 2573);
  RefreshSharedSelections();
  for (ButtonCtl* m : MyMute) {
    if (!IsPageExtra(*RowOf(m), p)) continue;
    const int a = HexTagAddr(TagOf(m));
    if (IsValidAddr(a)) m->SetValue(value(0, a));
  }
  // On page 3 the bypass address follows the Effect group (2602 + group); on other pages it is
  // 2582 + page, so page 2 reads 2584.
  cmdByPass->SetValue(value(0, p == 3 ? 2602 + EffectEQGroup : 2582 + p));
  // The device settings dialog reloads only while it is open and has set its loader.
  if (DeviceSettingOpen && DeviceSettingLoadValues) DeviceSettingLoadValues();
  DrawPageWave(false);
}

void FrmEQ::ShowSelection(const std::vector<ButtonCtl*>& group, int addr) {
  // A selection outside the group names no member: none is shown chosen.
  const int v = ctx_.Model().ParamTable.At(kSlotSing, addr).Value;
  for (int i = 0; i < static_cast<int>(group.size()); ++i) group[i]->SetValue(i == v ? 1 : 0);
}

void FrmEQ::RefreshSharedSelections() {
  const ParamSlotTable& table = ctx_.Model().ParamTable;
  ShowSelection(OptionInput, 2563);
  const int key = table.At(kSlotSing, Communications::kKeyAddr).Value;
  // A key outside 0..10 leaves the label as it is.
  if (key >= 0 && key <= 10) ToneLabel->SetValue(key);
  // The three single mutes read consecutive addresses from 2593, the same addresses CreateControls
  // gives the common faders' mute fills.
  for (int k = 0; k < 3; ++k) SingleMute[k]->SetValue(table.At(kSlotSing, 2593 + k).Value);
}

void FrmEQ::ShowStartSelections() {
  const GlobalValue& gv = ctx_.Model();
  RefreshSharedSelections();
  cmdByPass->SetValue(gv.ParamTable.At(kSlotSing, 2582 + CurrentPage).Value);
  // When automatic, both mode buttons are off and auto button 1 is on; when manual, only the mode
  // button matching BassMode is on.
  const bool automatic = gv.BassAutoControl == 1;
  cmdBassAutoControl->SetValue(automatic ? 1 : 0);
  cmdBassAutoControl2[0]->SetValue(automatic ? 0 : 1);
  cmdBassAutoControl2[1]->SetValue(automatic ? 1 : 0);
  cmdBassMode[0]->SetValue(!automatic && gv.BassMode == kSlotSing ? 1 : 0);
  cmdBassMode[1]->SetValue(!automatic && gv.BassMode == kSlotDisco ? 1 : 0);
}

void FrmEQ::DrawPageWave(bool keepTimersOff) {
  // The curve's context is rebuilt from the current page and group before drawing, so the curve
  // follows this window's state.
  ctx_.Curve().Context = CurveContext{CurrentPage, EffectEQGroup};
  ctx_.Curve().DrawPageWave(keepTimersOff);
}

// ---------------------------------------------------------------------------
// What the link, the busy scope and the curve reach

void FrmEQ::SetToneLabel(int value) { ToneLabel->SetValue(value); }

void FrmEQ::SetConsoleEnabled(bool enabled) {
  setEnabled(enabled);
  // The password dialog is modeless and stays usable beside a transfer:
  // whenever it closes (Escape as well as its close box) it locks the
  // installer levels, and its requests queue up with the transfer's.
  if (frmProgramManager_) frmProgramManager_->setEnabled(true);
}

// The progress bar stands over the bottom bar's middle while the console
// is busy.
void FrmEQ::SetProgressVisible(bool visible) { ProgressBar1->setVisible(visible); }

void FrmEQ::SetModeDisplay(int mode) { cmdPreShow->SetValue(mode); }

void FrmEQ::SetFaderCap(int fader, int maxValue) {
  // Only faders 0..2 are capped; any other index is ignored.
  if (fader >= 0 && fader < 3) MyScrollBar[fader]->SetMaxValue(maxValue);
}

void FrmEQ::SetBassModeButton(int index, int value) {
  if (index == 0 || index == 1) cmdBassMode[index]->SetValue(value);
}

void FrmEQ::SetBassAutoControl(int value) { cmdBassAutoControl->SetValue(value); }

void FrmEQ::SetBassAutoControl2(int index, int value) {
  if (index == 0 || index == 1) cmdBassAutoControl2[index]->SetValue(value);
}

void FrmEQ::SetProgressValue(int value) {
  ProgressBar1->SetValue(static_cast<std::int16_t>(value));
}

// Only the first slider with the address is bound, and it gets the position as text. The result is
// its index, or kNoSlider when no slider has the address.
std::int32_t FrmEQ::FindScrollBarByAddr(std::int32_t addr, std::int32_t position) {
  for (int i = 0; i < static_cast<int>(MyScrollBar.size()); ++i) {
    if (MyScrollBar[i]->Addr() != addr) continue;
    MyScrollBar[i]->SetEQindex(QString::number(position));
    return i;
  }
  return kNoSlider;
}

// ctrl is an index into MyScrollBar, as returned by FindScrollBarByAddr.
void FrmEQ::SetFreq(std::int32_t ctrl, std::int32_t freq) { MyScrollBar[ctrl]->SetFreq(freq); }
void FrmEQ::SetQ(std::int32_t ctrl, std::int32_t q) { MyScrollBar[ctrl]->Setq(q); }
void FrmEQ::SetSQ(std::int32_t ctrl, std::int32_t sq) { MyScrollBar[ctrl]->SetsQ(sq); }
void FrmEQ::SetQType(std::int32_t ctrl, std::int32_t qtype) { MyScrollBar[ctrl]->SetQType(qtype); }
void FrmEQ::SetEQdisabled(std::int32_t ctrl, bool disabled) {
  MyScrollBar[ctrl]->SetEQdisabled(disabled);
}
void FrmEQ::SetValue(std::int32_t ctrl, float value) { MyScrollBar[ctrl]->SetValue(value); }

void FrmEQ::UpdateBandFocus(std::int32_t lo, std::int32_t hi, std::int32_t selBand) {
  const QString sel = QString::number(selBand);
  for (SliderCtl* s : MyScrollBar) {
    // Only sliders in the range that are bound to a band change; the one whose EQindex equals
    // selBand shows focus.
    if (InPage(s, lo, hi) && !s->EQindex().isEmpty()) s->SetForceShowFocus(s->EQindex() == sel);
  }
}

// ---------------------------------------------------------------------------
// Frame

void FrmEQ::Form_Resize() {
  if (isMinimized()) return;
  // Not every window manager honours the minimum size hint; the window
  // grows back at once, so the curve and its labels keep their room. A
  // desktop that gives the same small size straight back (a tiling layout)
  // insists on it: asking again would only bounce between the two sizes.
  const QSize given = size();
  // grownFrom_ remembers the small size that was refused. When the same size comes back, no second
  // resize is made, and that size stays.
  if (given.width() < MainLayout::kMinWidth || given.height() < MainLayout::kMinHeight) {
    if (given != grownFrom_) {
      grownFrom_ = given;
      // resize may run Form_Resize again from inside this one; growing_ stops that nested run from
      // clearing grownFrom_.
      growing_ = true;
      resize(std::max(given.width(), MainLayout::kMinWidth),
             std::max(given.height(), MainLayout::kMinHeight));
      growing_ = false;
    }
  } else if (!growing_) {
    grownFrom_ = QSize();
  }
  // The layout is computed from the size after any growth.
  const MainLayout::Frame f = MainLayout::Arrange(width(), height());
  Picture1->setGeometry(f.curve.left, f.curve.top, f.curve.width, f.curve.height);
  Picture4->setGeometry(f.bottomBar.left, f.bottomBar.top, f.bottomBar.width, f.bottomBar.height);
  Picture2->resize(f.titleWidth, MainLayout::kTitleStrip.height);
  // These buttons are placed against the bottom bar's width, which has just changed.
  for (auto* b : {cmdModeCopy, cmdBassMode[0], cmdBassMode[1], cmdBassAutoControl2[0],
                  cmdBassAutoControl2[1]}) {
    Place(b, *RowOf(b));
  }
}

void FrmEQ::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void FrmEQ::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Offscreen and on some window managers the window is never activated;
  // the first showing counts as the first activation.
  Form_Activate();
}

void FrmEQ::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Backdrop::Paint(p, windowBackdrop_, size(), Backdrop::Extend::Mirror);
}

void FrmEQ::closeEvent(QCloseEvent* event) {
  if (closeApproved_) {
    event->accept();
    return;
  }
  // A close already waits for the reply waits to end. A window disabled by
  // a transfer still gets close requests from the window system, and they
  // are answered like any other.
  if (closePending_) {
    event->ignore();
    return;
  }
  if (Form_QueryUnload()) {
    Form_Unload();
    closeApproved_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}

void FrmEQ::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // The edge under the pointer is kept for mousePressEvent, and the cursor shows it.
  ResizeEdge = MainLayout::EdgeAt(PixelRect{0, 0, width(), height()}, pos.x(), pos.y());
  switch (ResizeEdge) {
    case MainLayout::Edge::RightDown:
      setCursor(Qt::SizeFDiagCursor);
      break;
    case MainLayout::Edge::Right:
      setCursor(Qt::SizeHorCursor);
      break;
    case MainLayout::Edge::Down:
      setCursor(Qt::SizeVerCursor);
      break;
    case MainLayout::Edge::Move:
      unsetCursor();
      break;
  }
  QWidget::mouseMoveEvent(event);
}

void FrmEQ::mousePressEvent(QMouseEvent* event) {
  // A left press on an edge hands the resize to the window system. Edge::Move gives no edges, so
  // no resize starts.
  if (event->button() == Qt::LeftButton && windowHandle()) {
    Qt::Edges edges;
    if (ResizeEdge == MainLayout::Edge::Right) edges = Qt::RightEdge;
    if (ResizeEdge == MainLayout::Edge::Down) edges = Qt::BottomEdge;
    if (ResizeEdge == MainLayout::Edge::RightDown) edges = Qt::RightEdge | Qt::BottomEdge;
    if (edges) windowHandle()->startSystemResize(edges);
  }
  QWidget::mousePressEvent(event);
}

bool FrmEQ::eventFilter(QObject* watched, QEvent* event) {
  // A left press on the title strip starts a system move, and the press is consumed.
  if (watched == Picture2 && event->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() == Qt::LeftButton && windowHandle()) {
      windowHandle()->startSystemMove();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace brelix
