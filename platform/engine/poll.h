#pragma once
#include <functional>

namespace platform {

// Services that complete work outside the frame (HTTP transfers, bundle opens) register a poll
// here; the frame loop runs every poll once at the start of each frame, before physics.
using PollFn = std::function<void()>;
int RegisterPoll(PollFn fn);
void UnregisterPoll(int id);
void RunPolls();

}  // namespace platform
