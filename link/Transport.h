#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>

namespace brelix {

// The byte channel to the processor. SendData sends a whole frame (or the
// keep-alive byte, or the search frame); DataArrival delivers the payload of
// each input report as it comes in. The USB control implements it.
class Transport {
 public:
  using DataArrivalHandler = std::function<void(std::span<const std::uint8_t>)>;

  virtual ~Transport() = default;
  virtual bool SendData(std::span<const std::uint8_t> data) = 0;
  // The link awaits the reply to a request: input is wanted promptly. Told
  // at every change; a transport that delivers input at once ignores it.
  virtual void SetReplyAwaited(bool /*awaited*/) {}
  // Delivers through DataArrival, at once and without waiting, whatever
  // input has already arrived. A transport that delivers input as it comes
  // has nothing to do.
  virtual void TakeWaitingInput() {}

  void SetDataArrival(DataArrivalHandler handler) { dataArrival_ = std::move(handler); }
  // Raised when the device is found after a look that did not find it
  // (plugged in again), and when it is first found.
  void SetDeviceArrival(std::function<void()> handler) { deviceArrival_ = std::move(handler); }

 protected:
  void RaiseDataArrival(std::span<const std::uint8_t> payload) {
    if (dataArrival_) dataArrival_(payload);
  }
  void RaiseDeviceArrival() {
    if (deviceArrival_) deviceArrival_();
  }

 private:
  DataArrivalHandler dataArrival_;
  std::function<void()> deviceArrival_;
};

}  // namespace brelix
