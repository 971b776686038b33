#pragma once
// The frame loop's side of the cooperative tasks. Internal to platform/.
#include <cstddef>

#include "platform/engine/task.h"

namespace platform::detail {
void StartTaskOf(Handle owner, Task task);
// Ends every task of the owner without resuming it again.
void EndTasksOf(Handle owner);
// Frame phase: resumes every task whose wait is over, in the order they started waiting.
void ResumeTasks();
void ResetTasks();
size_t TaskCount();
}  // namespace platform::detail
