#pragma once
// The inline edit of an organiser strip, a child laid over one of its cells
// for typing a value, and the input box a strip opens in its place.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/rgba_colors.h"
#include "platform/method.h"
#include "platform/types.h"

class TLocalEdit;
class TPixels;
class TWinControl;

// The inline edit of a strip: hidden, disabled, borderless, a child of the
// strip, taking at most MaxLength characters.
TLocalEdit* NewStripEdit(TWinControl* strip, int32_t maxLength, TNotifyEvent onFocusLeave);
// Enables the inline edit with Key typed in it and the caret after it, or
// without a key with Text in it all selected.
void FillStripEdit(TLocalEdit* edit, const std::string& text, const std::string& key);
// Closes an open inline edit and gives the focus back to the strip; false
// when it was not open.
bool CloseStripEdit(TWinControl* strip, TLocalEdit* edit, bool& isEditing);
// The input box a strip opens in place of its inline edit, Key (if any)
// typed in it already. True when it closed by OK; Value then holds the text.
bool AskStripValue(const std::string& caption, const std::string& prompt, const std::string& key,
                   int32_t helpContext, std::string& value);
// Opens the inline edit (IsEditing set) with Text or the typed Key in it as
// FillStripEdit puts them, placed by Place, shown and focused, and repaints
// the strip.
void OpenStripEdit(TWinControl* strip, TLocalEdit* edit, bool& isEditing, const std::string& text,
                   const std::string& key, const std::function<void()>& place);
// The open edit's outline around Rect: in the edit's colour, and one pixel
// further out in Back blended halfway toward the highlight.
void PaintStripEditOutline(TPixels* pixels, const TRect& rect, TColor editColor, TRGBA back);
