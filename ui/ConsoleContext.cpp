/*
 * Builds one console's services in dependency order, each taking references to services built
 * before it. Parts may replace the transport, the undo points, the sender, the file store and the
 * dialogs. A null part falls back to the context's own instance. The preset files and the setting
 * copy are built in the body, after the dialog relay may have received its target.
 */
#include "ui/ConsoleContext.h"

#include "platform/qt/QtFileStore.h"

namespace brelix {

// Members are initialised in their declaration order, not the order of this list. Each one here
// uses only members declared above it, for example settings_ before usb_ and busy_ before
// notices_.
ConsoleContext::ConsoleContext(const Parts& parts)
    : model_(std::make_unique<GlobalValue>()),
      scheduler_(parts.clock),
      pump_(parts.makePump(scheduler_)),
      notifier_(parts.notifier),
      usb_(parts.backend, scheduler_, settings_),
      busy_(transferUi_),
      notices_(notifier_, busy_),
      link_(std::make_unique<Communications>(*model_, scheduler_, *pump_,
                                             parts.transport ? *parts.transport : usb_, notices_,
                                             linkUi_, settings_)),
      sender_(*link_, *model_),
      editSender_(parts.sender ? *parts.sender : sender_),
      history_(std::make_unique<UndoRedo>(*model_, scheduler_, editSender_, busy_, notices_)),
      undo_(parts.undo ? parts.undo : history_.get()),
      curve_(std::make_unique<CurveModule>(
          CurveServices{*model_, scheduler_, editSender_, *undo_, busy_})),
      edit_(std::make_unique<ParamEdit>(*model_, *undo_, editSender_)),
      transfers_(std::make_unique<BulkTransfers>(*model_, *link_, *pump_, notices_, busy_,
                                                 transferUi_, historyClear_)),
      supervision_(std::make_unique<LinkSupervision>(*link_, *transfers_, *model_, scheduler_,
                                                     busy_, transferUi_)),
      ownFiles_(parts.files ? nullptr : std::make_unique<QtFileStore>()),
      programFolder_(parts.programFolder),
      userDataFolder_(parts.userDataFolder) {
  // Without parts.dialogs, the relay stays empty and cancels every dialog until the window sets a
  // target.
  if (parts.dialogs) dialogsHub_.SetTarget(parts.dialogs);
  // The presets always get the context's own history, even when parts.undo replaces the undo
  // points.
  presets_ = std::make_unique<PresetFiles>(*model_, parts.files ? *parts.files : *ownFiles_,
                                           dialogsHub_, notices_, *history_);
  // The callback lets PresetFiles send a loaded preset through the transfers without holding them.
  presets_->SetSendLoadedFile([this] { return SendLoadedPreset(); });
  copy_ = std::make_unique<SettingCopy>(*model_, editSender_, notices_, busy_);
}

ConsoleContext::~ConsoleContext() = default;

void ConsoleContext::StartUsb() {
  USB_Comm::SavedProperties saved;
  saved.VendorID = USB_Comm::IdText(settings_.VendorID);
  saved.ProductID = USB_Comm::IdText(settings_.ProductID);
  usb_.ReadProperties(saved);
}

bool ConsoleContext::SendLoadedPreset() {
  // One operation: the window stays disabled between the write and the
  // read back, so no edit lands between them.
  BusyScope busy(busy_);
  // The mode is read once, so the write and the read back target the same mode.
  const std::int32_t mode = link_->CurrentDeviceMode;
  // When the write fails, the read back is skipped. The busy scope ends on either return.
  if (!transfers_->WriteAllParams(mode)) return false;
  return transfers_->ReadAllParams(mode, false, BulkTransfers::kReadWrittenPage);
}

}  // namespace brelix
