#pragma once

namespace brelix {

// Counts itself into a depth for its lifetime, however the scope is left
// (an exception from a handler or a pump included): how many reply waits,
// link ticks, parses or scheduler firings are running nested in each other.
class DepthScope {
 public:
  explicit DepthScope(int& depth) : depth_(depth) { ++depth_; }
  ~DepthScope() { --depth_; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;

 private:
  int& depth_;
};

}  // namespace brelix
