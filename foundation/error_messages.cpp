/*
 * Turns a template and a detail into an error text, throws it, and brings caught exceptions to a
 * display. Showing one works by rethrowing the exception in flight, so that its type decides the
 * text. That text goes to the replacement display if one is set, else to the application, else to
 * the standard error. The replacement is a plain file-wide pointer, set and read without a lock.
 */
#include "foundation/error_messages.h"

#include <cstdio>
#include <exception>

#include "platform/controls.h"
#include "platform/exceptions.h"
#include "platform/forms.h"

namespace {

TShowExceptionProc ShowExceptionProc = nullptr;

bool IsDroppedBefore(char c) { return c == ' ' || c == '"' || c == '\'' || c == '-' || c == ':'; }
bool IsDroppedAfter(char c) { return c == ' ' || c == '"' || c == '\''; }

}  // namespace

std::string FormatText(const std::string& templ, const std::string& arg) {
  size_t percent = templ.find('%');
  if (percent == std::string::npos) return templ;
  if (!arg.empty()) {
    // A sentence put into a sentence keeps one full stop, not two.
    size_t rest = percent + 1;
    if (arg.back() == '.' && rest < templ.size() && templ[rest] == '.') ++rest;
    return templ.substr(0, percent) + arg + templ.substr(rest);
  }

  // With an empty detail the cut widens both ways from the "%": 'Cannot open: "%".' keeps the head
  // "Cannot open" and the tail ".", which join to "Cannot open.".
  size_t left = percent;
  while (left > 0 && IsDroppedBefore(templ[left - 1])) --left;
  size_t right = percent + 1;
  while (right < templ.size() && IsDroppedAfter(templ[right])) ++right;
  std::string head = templ.substr(0, left);
  std::string tail = templ.substr(right);
  // More than the "%" was cut, so two words may now touch and need one blank: 'Load "%" failed'
  // becomes "Load failed".
  bool droppedMore = right - left > 1;
  if (droppedMore && !head.empty()) {
    char last = head.back();
    bool joinDirectly = last == '*' || last == '+' || last == '-' || last == '/' || tail.empty() ||
                        (tail[0] >= '*' && tail[0] <= '/') || tail[0] == ';';
    if (!joinDirectly) return head + " " + tail;
  }
  return head + tail;
}

void RaiseError(const std::string& templ, const std::string& arg) { throw Exception(FormatText(templ, arg)); }

namespace {

void Show(const Exception& exception) {
  // A message box must not leave the mouse captured by a dragging control.
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
  if (ShowExceptionProc)
    ShowExceptionProc(exception.Message);
  else if (Application)
    Application->ShowException(exception);
  else
    std::fprintf(stderr, "%s\n", exception.Message.c_str());
}

}  // namespace

void ShowCurrentException() {
  std::exception_ptr current = std::current_exception();
  // Null outside a catch block, and rethrowing a null pointer would be undefined.
  if (!current) return;
  try {
    std::rethrow_exception(current);
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    Show(e);
  } catch (const std::exception& e) {
    Show(Exception(e.what()));
  } catch (...) {
    Show(Exception("Unknown error"));
  }
}

void ShowCurrentError() {
  if (Application) Application->HandleException(nullptr);
}

void SetShowExceptionProc(TShowExceptionProc proc) { ShowExceptionProc = proc; }
