/*
 * Shows a modal message box on X11 and returns the ID* answer the user picks. MessageBoxView
 * measures the wrapped text and the caption with cairo to fix the window's size, then paints the
 * icon, text and buttons; MessageBoxInput turns window messages into an answer; WaitForAnswer runs
 * the event loop until there is one. RunMessageBox builds the view first, because the window is
 * created at the view's size, then disables the owner, creates the window with a callback that
 * forwards to the input, waits, destroys the window and re-enables the owner. MessageBoxButtons,
 * MessageBoxDefaultIndex, MessageBoxEscapeAnswer and WrapText derive the buttons, default, escape
 * answer and text lines.
 */
#include "MessageBoxWindow.h"

#include "CairoHandles.h"
#include "EventLoop.h"
#include "MessageBoxStyles.h"
#include "VirtualKeys.h"
#include "WindowSystem.h"
#include "X11NativeWindow.h"

#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace svp {
namespace {

constexpr double kFontSize = 13;
constexpr int32_t kMargin = 18;
constexpr int32_t kIconSize = 32;
constexpr int32_t kIconGap = 14;
constexpr double kMaxTextWidth = 420;
constexpr int32_t kButtonWidth = 88;
constexpr int32_t kButtonHeight = 26;
constexpr int32_t kButtonGap = 8;
// 26 px buttons plus 12 px above and below give a 50 px bar.
constexpr int32_t kButtonBarHeight = kButtonHeight + 2 * 12;
// The window manager writes the caption in its title bar, in a font of its own, beside the
// frame's icon and close button: the box is made wide enough for it in a bold font a little
// larger than the box's own, with room for the frame's buttons.
constexpr double kTitleFontSize = 15;
constexpr int32_t kTitleBarRoom = 110;

// A value with no case gets an empty label, so its button is drawn with no text.
const char* ButtonLabel(int32_t answer)
{
    switch (answer) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    default:
        return "";
    }
}

// Used both when measuring in the constructor and when painting, so the sizes computed there match
// what Paint draws.
void SetFont(cairo_t* cairo)
{
    cairo_select_font_face(cairo, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo, kFontSize);
}

class MessageBoxView
{
public:
    // Width is the largest of the text plus icon, the button row, 240 px and the caption plus
    // kTitleBarRoom. For example, two buttons need 2*88+8 = 184 plus 36 of margins, 220, so the
    // 240 floor wins. Height for one 16 px line beside an icon is 36 + max(32, 16) = 68 for the
    // body plus the 50 px bar, 118.
    MessageBoxView(const std::string& text, const std::string& caption, uint32_t style)
        : mStyle(style), mButtons(MessageBoxButtons(style)), mFocus(MessageBoxDefaultIndex(style))
    {
        // Text is measured on a scratch surface before the window exists, to size it.
        CairoSurfacePtr scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
        CairoPtr cairo(cairo_create(scratch.get()));
        SetFont(cairo.get());
        mLines = WrapText(text, kMaxTextWidth, [&](const std::string& line) {
            cairo_text_extents_t extents;
            cairo_text_extents(cairo.get(), line.c_str(), &extents);
            return extents.x_advance;
        });
        cairo_font_extents_t font;
        cairo_font_extents(cairo.get(), &font);
        // Rounded up to whole pixels so that line counts multiply to integer heights.
        mLineHeight = std::ceil(font.height);
        mAscent = std::ceil(font.ascent);
        double widest = 0;
        for (const std::string& line : mLines) {
            cairo_text_extents_t extents;
            cairo_text_extents(cairo.get(), line.c_str(), &extents);
            widest = std::max(widest, extents.x_advance);
        }
        const int32_t iconSpace = HasIcon() ? kIconSize + kIconGap : 0;
        const int32_t textHeight =
            static_cast<int32_t>(mLines.size()) * static_cast<int32_t>(mLineHeight);
        // MessageBoxButtons never returns an empty list, so size() - 1 does not wrap.
        const int32_t buttonsWidth = static_cast<int32_t>(mButtons.size()) * kButtonWidth +
                                     static_cast<int32_t>(mButtons.size() - 1) * kButtonGap;
        mWidth = std::max(2 * kMargin + iconSpace + static_cast<int32_t>(std::ceil(widest)),
                          2 * kMargin + buttonsWidth);
        mWidth = std::max(mWidth, 240);
        // The bold title font is set only after all body measurements are taken; the scratch
        // context is then discarded, so Paint is unaffected.
        cairo_select_font_face(cairo.get(), "Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cairo.get(), kTitleFontSize);
        cairo_text_extents_t title;
        cairo_text_extents(cairo.get(), caption.c_str(), &title);
        mWidth = std::max(mWidth, static_cast<int32_t>(std::ceil(title.x_advance)) + kTitleBarRoom);
        // Icon and text sit side by side, so the body is as tall as the taller of the two.
        mBodyHeight = 2 * kMargin + std::max(HasIcon() ? kIconSize : 0, textHeight);
        mHeight = mBodyHeight + kButtonBarHeight;
    }

    int32_t Width() const { return mWidth; }
    int32_t Height() const { return mHeight; }
    int32_t Focus() const { return mFocus; }
    int32_t Count() const { return static_cast<int32_t>(mButtons.size()); }
    int32_t Answer(int32_t index) const { return mButtons[static_cast<size_t>(index)]; }
    // Adding Count() keeps the left operand non-negative when stepping back: focus 0 of 3 with
    // step -1 gives (0 - 1 + 3) % 3 = 2.
    void MoveFocus(int32_t step) { mFocus = (mFocus + step + Count()) % Count(); }

    // The button under a client point, or -1.
    int32_t HitButton(int32_t x, int32_t y) const
    {
        for (int32_t i = 0; i < Count(); ++i) {
            const auto [left, top] = ButtonOrigin(i);
            // Half-open rectangles: the gaps between buttons and the pixels just past their right
            // and bottom edges hit nothing.
            if (x >= left && x < left + kButtonWidth && y >= top && y < top + kButtonHeight) {
                return i;
            }
        }
        return -1;
    }

    // A new xlib surface is made on each paint at the view's size and the whole box is redrawn.
    void Paint(HWND window) const
    {
        Display* display = window->display;
        XWindowAttributes attributes{};
        // Another program may have destroyed the box already: there is nothing to draw on.
        if (XGetWindowAttributes(display, window->window, &attributes) == 0) {
            return;
        }
        CairoSurfacePtr surface(
            cairo_xlib_surface_create(display, window->window, attributes.visual, mWidth, mHeight));
        CairoPtr owned(cairo_create(surface.get()));
        cairo_t* cairo = owned.get();
        SetFont(cairo);

        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_paint(cairo);
        cairo_set_source_rgb(cairo, 0.94, 0.94, 0.94);
        // The grey strip under the body is the button bar.
        cairo_rectangle(cairo, 0, mBodyHeight, mWidth, kButtonBarHeight);
        cairo_fill(cairo);

        const int32_t textLeft = kMargin + (HasIcon() ? kIconSize + kIconGap : 0);
        if (HasIcon()) {
            PaintIcon(cairo, kMargin, kMargin);
        }
        const int32_t textHeight = static_cast<int32_t>(mLines.size() * mLineHeight);
        // Text shorter than the icon is centred against it: a 32 px icon and one 16 px line give
        // an 8 px offset; taller text starts at the margin. The ascent is added because
        // cairo_move_to places the baseline.
        double y = kMargin + std::max(0, ((HasIcon() ? kIconSize : 0) - textHeight) / 2) + mAscent;
        cairo_set_source_rgb(cairo, 0, 0, 0);
        for (const std::string& line : mLines) {
            cairo_move_to(cairo, textLeft, y);
            cairo_show_text(cairo, line.c_str());
            y += mLineHeight;
        }

        for (int32_t i = 0; i < Count(); ++i) {
            const auto [left, top] = ButtonOrigin(i);
            cairo_set_source_rgb(cairo, 0.99, 0.99, 0.99);
            cairo_rectangle(cairo, left, top, kButtonWidth, kButtonHeight);
            cairo_fill(cairo);
            const bool focused = i == mFocus;
            // The focus ring is 2 px wide and inset by 1 so it lies inside the button; the 1 px
            // border is drawn on half-pixel coordinates so it covers exactly one pixel row.
            if (focused) {
                cairo_set_source_rgb(cairo, 0.0, 0.47, 0.84);
                cairo_set_line_width(cairo, 2);
                cairo_rectangle(cairo, left + 1, top + 1, kButtonWidth - 2, kButtonHeight - 2);
            } else {
                cairo_set_source_rgb(cairo, 0.68, 0.68, 0.68);
                cairo_set_line_width(cairo, 1);
                cairo_rectangle(cairo, left + 0.5, top + 0.5, kButtonWidth - 1, kButtonHeight - 1);
            }
            cairo_stroke(cairo);
            const char* label = ButtonLabel(Answer(i));
            cairo_text_extents_t extents;
            cairo_text_extents(cairo, label, &extents);
            cairo_set_source_rgb(cairo, 0, 0, 0);
            // The label is centred horizontally by its advance, and its baseline is placed about
            // halfway down using the font's ascent.
            cairo_move_to(cairo, left + (kButtonWidth - extents.x_advance) / 2,
                          top + (kButtonHeight + mAscent) / 2 - 1);
            cairo_show_text(cairo, label);
        }
        // Cairo's pending drawing is flushed, then the X connection, so the picture reaches the
        // server before control returns to the loop.
        cairo_surface_flush(surface.get());
        XFlush(display);
    }

private:
    // Any icon bit shows an icon; PaintIcon draws every masked value other than exclamation, hand
    // and question as the blue "i" circle.
    bool HasIcon() const { return (mStyle & MB_ICONMASK) != 0; }

    std::pair<int32_t, int32_t> ButtonOrigin(int32_t index) const
    {
        const int32_t count = Count();
        const int32_t right = mWidth - kMargin;
        // Buttons are right-aligned: at width 240 with two buttons, right is 222, the first starts
        // at 222 - 176 - 8 = 38 and the second at 38 + 96 = 134.
        const int32_t left = right - count * kButtonWidth - (count - 1) * kButtonGap +
                             index * (kButtonWidth + kButtonGap);
        // Vertically centred in the bar, (50 - 26) / 2 = 12 px below the body.
        return {left, mBodyHeight + (kButtonBarHeight - kButtonHeight) / 2};
    }

    void PaintIcon(cairo_t* cairo, double x, double y) const
    {
        const uint32_t icon = mStyle & MB_ICONMASK;
        const double centreX = x + kIconSize / 2.0;
        const double centreY = y + kIconSize / 2.0;
        const char* glyph = "i";
        if (icon == MB_ICONEXCLAMATION) {
            cairo_set_source_rgb(cairo, 0.98, 0.75, 0.1);
            cairo_move_to(cairo, centreX, y + 1);
            cairo_line_to(cairo, x + kIconSize, y + kIconSize - 2);
            cairo_line_to(cairo, x, y + kIconSize - 2);
            cairo_close_path(cairo);
            cairo_fill(cairo);
            glyph = "!";
            cairo_set_source_rgb(cairo, 0, 0, 0);
        } else {
            if (icon == MB_ICONHAND) {
                cairo_set_source_rgb(cairo, 0.85, 0.16, 0.16);
                glyph = "\xC3\x97"; // multiplication sign
            } else {
                cairo_set_source_rgb(cairo, 0.1, 0.42, 0.8);
                glyph = icon == MB_ICONQUESTION ? "?" : "i";
            }
            cairo_arc(cairo, centreX, centreY, kIconSize / 2.0, 0, 2 * M_PI);
            cairo_fill(cairo);
            cairo_set_source_rgb(cairo, 1, 1, 1);
        }
        // Saved and restored so the bold 20 pt font does not carry over to the body text Paint
        // draws after the icon.
        cairo_save(cairo);
        cairo_select_font_face(cairo, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cairo, 20);
        cairo_text_extents_t extents;
        cairo_text_extents(cairo, glyph, &extents);
        // The glyph's ink box is centred using its bearings; the exclamation mark is lowered 4 px
        // into the wider lower part of the triangle.
        cairo_move_to(cairo, centreX - extents.x_bearing - extents.width / 2,
                      centreY + (icon == MB_ICONEXCLAMATION ? 4 : 0) - extents.y_bearing -
                          extents.height / 2);
        cairo_show_text(cairo, glyph);
        cairo_restore(cairo);
    }

    uint32_t mStyle;
    std::vector<int32_t> mButtons;
    // An index into mButtons, kept in range by MoveFocus.
    int32_t mFocus;
    std::vector<std::string> mLines;
    // Replaced by measured values in the constructor.
    double mLineHeight = 16;
    double mAscent = 12;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mBodyHeight = 0;
};

// The area the box is centred on: its owner, else the screen.
ClientRect CentringArea(WindowSystem& windows, HWND owner)
{
    if (owner != nullptr) {
        return windows.GetClientRect(owner);
    }
    ClientRect area{0, 0, 0, 0};
    // A separate display connection is opened only to read the screen size; if it cannot be opened
    // the area stays zero and the box is placed at 0,0.
    Display* display = XOpenDisplay(nullptr);
    if (display != nullptr) {
        area = {0, 0, DisplayWidth(display, DefaultScreen(display)),
                DisplayHeight(display, DefaultScreen(display))};
        XCloseDisplay(display);
    }
    return area;
}

// A dialog of the view's fixed size, centred.
WindowCreateParams BoxWindowParams(WindowSystem& windows, HWND owner, const std::string& caption,
                                   const MessageBoxView& view)
{
    WindowCreateParams params;
    params.title = caption;
    params.className = "MessageBox";
    params.width = view.Width();
    params.height = view.Height();
    // Equal minimum and maximum fix the box's size.
    params.minWidth = params.maxWidth = view.Width();
    params.minHeight = params.maxHeight = view.Height();
    params.owner = owner;
    params.dialog = true;
    const ClientRect area = CentringArea(windows, owner);
    // Clamped so a box larger than the area starts at the area's edge rather than before it.
    params.x = area.x + std::max(0, (area.width - view.Width()) / 2);
    params.y = area.y + std::max(0, (area.height - view.Height()) / 2);
    return params;
}

// What the user does in the box: keys, clicks and the close box, until they choose an answer.
class MessageBoxInput
{
public:
    MessageBoxInput(WindowSystem& windows, MessageBoxView& view, uint32_t style)
        : mWindows(windows), mView(view), mStyle(style)
    {}

    // The ID* chosen; 0 while none is.
    int32_t Answer() const { return mAnswer; }

    // The answer set here is what the loop condition in WaitForAnswer reads.
    void OnMessage(HWND window, const WindowMessage& message)
    {
        switch (message.message) {
        case WM_PAINT:
            mView.Paint(window);
            break;
        case WM_KEYDOWN:
            OnKeyDown(window, message.key.code);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // A click anywhere in the box gives it the keyboard, as on a desktop without a
            // window manager that does.
            mWindows.SetFocus(window);
            // Only the press records a button (-1 outside any); the release must land on the same
            // one, so sliding off before releasing chooses nothing.
            mPressed = mView.HitButton(message.x, message.y);
            break;
        case WM_LBUTTONUP:
            if (mPressed >= 0 && mView.HitButton(message.x, message.y) == mPressed) {
                mAnswer = mView.Answer(mPressed);
            }
            mPressed = -1;
            break;
        case WM_SYSCOMMAND:
            if (message.command == SC_CLOSE) {
                // For styles without Cancel and with several buttons this is 0, so the close box
                // leaves the box open: MB_YESNO has no IDCANCEL and two buttons.
                mAnswer = MessageBoxEscapeAnswer(mStyle);
            }
            break;
        case WM_DESTROY:
            // Destroyed by another program: the box answers as cancelled where it can be, else
            // as if nobody chose.
            mAnswer = MessageBoxEscapeAnswer(mStyle);
            // With no escape answer, the default button's answer is used so that the wait still
            // ends.
            if (mAnswer == 0) {
                mAnswer = mView.Answer(MessageBoxDefaultIndex(mStyle));
            }
            break;
        default:
            break;
        }
    }

private:
    void OnKeyDown(HWND window, uint32_t code)
    {
        // Enter and Space choose the focused button, which Tab and the arrows may have moved off
        // the default.
        if (code == VK_RETURN || code == VK_SPACE) {
            mAnswer = mView.Answer(mView.Focus());
        } else if (code == VK_ESCAPE) {
            mAnswer = MessageBoxEscapeAnswer(mStyle);
        } else if (code == VK_TAB || code == VK_RIGHT || code == VK_LEFT) {
            const bool back = code == VK_LEFT ||
                              (code == VK_TAB && (mWindows.GetKeyState(VK_SHIFT) & 0x8000) != 0);
            mView.MoveFocus(back ? -1 : 1);
            // Repainted at once so the focus ring follows the key.
            mWindows.UpdateNow(window, true);
        }
    }

    WindowSystem& mWindows;
    MessageBoxView& mView;
    uint32_t mStyle;
    // Zero is what WaitForAnswer's predicate treats as no answer yet.
    int32_t mAnswer = 0;
    int32_t mPressed = -1;
};

// Runs the loop until the user answers. A quit request (the program is ending) ends the wait:
// the box then answers as if nobody chose.
int32_t WaitForAnswer(EventLoop& loop, const std::function<bool(int32_t)>& onIdle,
                      const MessageBoxInput& input, const MessageBoxView& view, uint32_t style)
{
    const auto quit = loop.Run(
        onIdle, [&] { return input.Answer() == 0; }, true);
    // A quit also ends the wait, so the default button's answer is returned instead of the unset
    // 0.
    if (quit) {
        return view.Answer(MessageBoxDefaultIndex(style));
    }
    return input.Answer();
}

} // namespace

std::vector<int32_t> MessageBoxButtons(uint32_t style)
{
    // MB_OK and any unrecognised type give OK alone, so the list always has at least one button.
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int32_t MessageBoxDefaultIndex(uint32_t style)
{
    const auto count = static_cast<int32_t>(MessageBoxButtons(style).size());
    // The MB_DEFMASK bits shifted down by 8 give a zero-based index; one past the button count
    // falls back to the first, so index 2 on a two-button style gives 0.
    const auto wanted = static_cast<int32_t>((style & MB_DEFMASK) >> 8);
    return wanted < count ? wanted : 0;
}

int32_t MessageBoxEscapeAnswer(uint32_t style)
{
    const std::vector<int32_t> buttons = MessageBoxButtons(style);
    if (std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end()) {
        return IDCANCEL;
    }
    // Without Cancel, a lone button (OK) is the escape answer; several buttons give 0, and escape
    // and the close box then do nothing.
    return buttons.size() == 1 ? buttons[0] : 0;
}

// Splits at '\n', dropping a '\r' before it, and fills each paragraph greedily with words split at
// single spaces; every paragraph yields at least one line, so empty text yields one empty line and
// "a\n" yields "a" and "".
std::vector<std::string> WrapText(const std::string& text, double maxWidth,
                                  const std::function<double(const std::string&)>& measure)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Using <= lets text that ends in a newline produce a final empty paragraph; start then moves
    // past the size and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') {
            paragraph.pop_back();
        }
        std::string line;
        size_t at = 0;
        while (at < paragraph.size()) {
            // Runs of spaces give empty words, which are kept as extra spaces in the measured
            // line.
            const size_t space = paragraph.find(' ', at);
            const std::string word =
                paragraph.substr(at, space == std::string::npos ? std::string::npos : space - at);
            const std::string candidate = line.empty() ? word : line + " " + word;
            if (measure(candidate) <= maxWidth) {
                line = candidate;
            } else {
                if (!line.empty()) {
                    lines.push_back(line);
                }
                line.clear();
                // A word wider than a line is cut at the last character that fits (never
                // inside a UTF-8 sequence), at least one character a line.
                std::string rest = word;
                // Each character advances past its UTF-8 continuation bytes (10xxxxxx). The first
                // character is always taken, because cut is 0 until then, so a single character
                // wider than maxWidth still makes progress.
                while (!rest.empty() && measure(rest) > maxWidth) {
                    size_t cut = 0;
                    size_t next = 0;
                    while (next < rest.size()) {
                        size_t after = next + 1;
                        while (after < rest.size() &&
                               (static_cast<uint8_t>(rest[after]) & 0xC0) == 0x80) {
                            ++after;
                        }
                        if (cut > 0 && measure(rest.substr(0, after)) > maxWidth) {
                            break;
                        }
                        cut = after;
                        next = after;
                    }
                    lines.push_back(rest.substr(0, cut));
                    rest = rest.substr(cut);
                }
                // The tail that fits starts the new line, so the following words may join it.
                line = rest;
            }
            if (space == std::string::npos) {
                break;
            }
            at = space + 1;
        }
        // Pushed even when empty, so blank lines in the text stay blank.
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

int32_t RunMessageBox(WindowSystem& windows, EventLoop& loop, HWND owner, const std::string& text,
                      const std::string& caption, uint32_t style,
                      const std::function<bool(int32_t)>& onIdle)
{
    MessageBoxView view(text, caption, style);
    const WindowCreateParams params = BoxWindowParams(windows, owner, caption, view);
    // Only an owner this function disabled is re-enabled afterwards.
    const bool ownerWasEnabled = owner != nullptr && windows.IsEnabled(owner);
    if (ownerWasEnabled) {
        windows.Enable(owner, false);
    }
    MessageBoxInput input(windows, view, style);
    // The callback holds the input by reference; the window is destroyed before input and view
    // leave this scope.
    HWND box = windows.CreateWindow(params, [&input](HWND window, const WindowMessage& message) {
        input.OnMessage(window, message);
    });
    windows.Show(box, true);
    windows.SetFocus(box);
    const int32_t answer = WaitForAnswer(loop, onIdle, input, view, style);
    // The box goes first, then the owner gets input and focus back.
    windows.DestroyWindow(box);
    if (ownerWasEnabled) {
        windows.Enable(owner, true);
        windows.SetFocus(owner);
    }
    return answer;
}

} // namespace svp
