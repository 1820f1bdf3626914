/*
 * Keeps the text lookup and message box used for OpenGL error reports as replaceable function
 * pointers. Until SetGLErrorServices installs others, every lookup returns empty text and every
 * box is printed to standard error as "caption: text".
 */
#include "Renderer/OpenGL/GLErrorBox.h"

#include <cstdio>

namespace SV {
namespace {

WideString NoTable(const char* /*key*/)
{
    return WideString();
}

void StandardErrorBox(const WideString& caption, const WideString& text, uint32_t /*style*/)
{
    std::fprintf(stderr, "%s: %s\n", caption.ToNarrow().GetText(), text.ToNarrow().GetText());
}

GLTextLookup gLookup = &NoTable;
GLMessageBox gMessageBox = &StandardErrorBox;

} // namespace

void SetGLErrorServices(GLTextLookup lookup, GLMessageBox messageBox)
{
    gLookup = lookup != nullptr ? lookup : &NoTable;
    gMessageBox = messageBox != nullptr ? messageBox : &StandardErrorBox;
}

WideString GetGLErrorText(const char* key)
{
    return gLookup(key);
}

void ShowGLErrorBox(const WideString& caption, const WideString& text, uint32_t style)
{
    gMessageBox(caption, text, style);
}

} // namespace SV
