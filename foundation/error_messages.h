#pragma once
// Message templating and raising: every internal error of the program is an
// Exception whose message fills the "%" of a text-table template.
#include <string>

// Fills the first "%" of Template with Arg. With an empty Arg the "%" is
// dropped together with the blanks, quotes, "-" and ":" before it and the
// blanks and quotes after it, so an optional detail leaves no trace.
std::string FormatText(const std::string& templ, const std::string& arg);

// Raises Exception with the message FormatText(Template, Arg).
[[noreturn]] void RaiseError(const std::string& templ, const std::string& arg);

// Shows the exception being handled (call from a catch block): cancels the
// mouse capture (WM_CANCELMODE to its window) and shows the message with the
// application's exception display. EAbort stays silent.
void ShowCurrentException();
// Hands the exception being handled (call from a catch block) to the
// application's exception handling, its OnException handler included, as the
// event loop does; nothing without an application. EAbort stays silent.
void ShowCurrentError();

// Replaces the display, for tests and tools; nullptr restores the
// application's (the standard error while no application exists).
using TShowExceptionProc = void (*)(const std::string& message);
void SetShowExceptionProc(TShowExceptionProc proc);
