#pragma once

#include <string_view>

namespace brelix {

class BusyState;
class GlobalValue;
class Notifier;
class ParamSender;

// Copies the current setting (SING or DISCO) onto the other one, in the
// table and, when online, in the processor.
class SettingCopy {
 public:
  static constexpr std::string_view kAskSingToDisco =
      "Do you want to copy the current SING mode data to DISCO mode?";
  static constexpr std::string_view kAskDiscoToSing =
      "Do you want to copy the current DISCO mode data to SING mode?";
  static constexpr std::string_view kDone = "完成!";
  // Leads the list of values left out when the link fails part way.
  static constexpr std::string_view kStoppedByTheLink =
      "The copy stopped when the link to the device failed. ";

  SettingCopy(GlobalValue& model, ParamSender& sender, Notifier& notifier, BusyState& busy)
      : model_(model), sender_(sender), notifier_(notifier), busy_(busy) {}

  // Asks first; the current setting stays current. The processor gets every
  // address kept per setting, with the other setting's number; the console
  // takes no input meanwhile, so no edit can land in the wrong slot.
  void CopyModeData();

 private:
  GlobalValue& model_;
  ParamSender& sender_;
  Notifier& notifier_;
  BusyState& busy_;
};

}  // namespace brelix
