/*
 * Checks the name of a caller's semaphore, opens it, and finally posts and closes it.
 */
#include "shell/external_caller.h"

#include <fcntl.h>
#include <semaphore.h>

bool IsValidFinishEventName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

void* OpenFinishEvent(const std::string& name) {
  if (!IsValidFinishEventName(name)) return nullptr;
  // POSIX names start with a slash; without O_CREAT a missing semaphore fails instead of being
  // created.
  sem_t* semaphore = sem_open(("/" + name).c_str(), 0);
  return semaphore == SEM_FAILED ? nullptr : semaphore;
}

void SignalAndCloseFinishEvent(void* event) {
  if (!event) return;
  auto* semaphore = static_cast<sem_t*>(event);
  // Posting must come first, as closing ends the use of the handle.
  sem_post(semaphore);
  sem_close(semaphore);
}
