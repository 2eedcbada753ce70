#pragma once
// Whether another process runs as the user this one runs as, read from the processes' primary
// tokens: the process snapshot, the ending of processes and the instance lock ask it before they
// touch a process. Types as <windows.h> has them, so that this header needs none of it.
namespace platform {

// A process whose token cannot be read (a service, another user's program) is not ours. The handle
// needs PROCESS_QUERY_LIMITED_INFORMATION.
bool RunsAsThisUser(void* process);
bool RunsAsThisUser(unsigned long processId);

}  // namespace platform
