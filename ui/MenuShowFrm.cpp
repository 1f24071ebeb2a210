/*
 * Edits, block by block, which name-list items GlobalValue hides: ten tab buttons pick the block,
 * and a checkable list shows that block's items, ticked meaning shown. Ticks are written back to
 * MenuHide and applied only when another tab is picked or on save, not on each click; closing the
 * window any other way leaves the shown tab's ticks unstored. After each write-back the owner's
 * callback runs so it can redraw.
 */
#include "ui/MenuShowFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "model/GlobalValue.h"
#include "model/NameLists.h"

namespace brelix {
namespace {
constexpr std::array<const char*, MenuShowFrm::kTabs> kTabCaptions = {
    "音乐",     "话筒1.2",  "话筒3.4",  "效果",  "主输出",
    "辅助输出", "中置输出", "超低输出", "录音L", "录音R"};
// Background of the selected tab; MarkTab sets it on one button and gives every other button the
// style's standard palette.
const QColor kSelectedTab(0xFF, 0xC0, 0xFF);
}  // namespace

MenuShowFrm::MenuShowFrm(GlobalValue& model, std::function<void()> hideChanged, QWidget* parent)
    : QWidget(parent, Qt::Window),
      model_(model),
      hideChanged_(std::move(hideChanged)),
      list1_(new QListWidget(this)),
      label1_(new QLabel(
          QStringLiteral("点击相关菜单项前的复选框来设置显示（打勾）与隐藏（不打勾）。"), this)),
      command1_(new QPushButton(QStringLiteral("都选上"), this)),
      command2_(new QPushButton(QStringLiteral("都不选"), this)),
      command3_(new QPushButton(QStringLiteral("保存设置"), this)) {
  setWindowTitle(QStringLiteral("设置单项菜单的显示与隐藏"));

  auto* tabs = new QGridLayout;
  tabs->setSpacing(2);
  for (int i = 0; i < kTabs; ++i) {
    auto* tab = new QPushButton(QString::fromUtf8(kTabCaptions[i]), this);
    tab->setAutoFillBackground(true);
    connect(tab, &QPushButton::clicked, this, [this, i] { Command4_Click(i); });
    // Two rows of five: tab 7 goes to row 1, column 2.
    tabs->addWidget(tab, i / 5, i % 5);
    command4_[i] = tab;
  }
  label1_->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(command1_);
  buttons->addWidget(command2_);
  buttons->addStretch();
  buttons->addWidget(command3_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(tabs);
  layout->addWidget(list1_, 1);
  layout->addWidget(label1_);
  layout->addLayout(buttons);

  connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(command2_, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(command3_, &QPushButton::clicked, this, [this] { Command3_Click(); });

  resize(420, 460);
  // Tab 0 is shown first, matching current_'s starting value.
  MarkTab(0);
  FillList();
}

void MenuShowFrm::MarkTab(int index) {
  for (int i = 0; i < kTabs; ++i) {
    QPushButton* tab = command4_[i];
    QFont font = tab->font();
    font.setBold(i == index);
    tab->setFont(font);
    QPalette palette = tab->style()->standardPalette();
    if (i == index) palette.setColor(QPalette::Button, kSelectedTab);
    tab->setPalette(palette);
  }
}

void MenuShowFrm::FillList() {
  list1_->clear();
  // The model's item count is capped at kMenuItemSlots, so MenuHide and the name list are never
  // read past their slots.
  const int count = model_.MenuItemCount[current_];
  for (int j = 0; j < count && j < kMenuItemSlots; ++j) {
    const std::string_view name = NameListItemAt(current_, j).name;
    auto* item = new QListWidgetItem(
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), list1_);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // A hide flag of 0 shows as ticked; any other value as unticked.
    item->setCheckState(model_.MenuHide[current_][j] == 0 ? Qt::Checked : Qt::Unchecked);
  }
  if (list1_->count() > 0) list1_->setCurrentRow(0);
}

void MenuShowFrm::StoreTicks() {
  for (int j = 0; j < list1_->count() && j < kMenuItemSlots; ++j)
    model_.MenuHide[current_][j] = list1_->item(j)->checkState() == Qt::Checked ? 0 : 1;
  model_.ApplyMenuHide();
  if (hideChanged_) hideChanged_();
}

void MenuShowFrm::Command4_Click(int index) {
  if (index < 0 || index >= kTabs) return;
  MarkTab(index);
  // The ticks are stored under the block still in current_ before it changes, so they land in the
  // block they were read from; swapping these steps would file them under the new tab.
  StoreTicks();
  current_ = index;
  FillList();
}

void MenuShowFrm::Command1_Click() {
  // Changes only the list; nothing reaches the model until a tab switch or a save.
  for (int j = 0; j < list1_->count(); ++j) list1_->item(j)->setCheckState(Qt::Checked);
}

void MenuShowFrm::Command2_Click() {
  for (int j = 0; j < list1_->count(); ++j) list1_->item(j)->setCheckState(Qt::Unchecked);
}

void MenuShowFrm::Command3_Click() {
  StoreTicks();
  // Tells the opener the window was closed through save.
  OK = true;
  close();
}

}  // namespace brelix
