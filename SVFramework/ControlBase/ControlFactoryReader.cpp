// The reader of skin and string-table documents: the parser's callbacks, the attribute readers
// and what each element does. Lenient by design: elements count by name wherever they stand,
// unknown names and attributes are ignored, and an element that lacks what it needs is skipped.
#include "ControlBase/ControlFactory.h"

#include "ObjectBase/Exception.h"
#include "Utilities/Graphics/Color.h"
#include "Utilities/Graphics/Colorizer.h"
#include "Utilities/Storage/WideText.h"

#include <algorithm>
#include <cmath>
#include <expat.h>
#include <limits>
#include <stdexcept>

namespace SV {

namespace {

// Element names, attribute values and keywords are all matched through this helper, so every
// comparison in the reader follows the one rule of EqualsText.
bool Is(const WideString& name, const char16_t* literal)
{
    return name.EqualsText(literal);
}

// The value of one hexadecimal digit, or -1 for any other unit; the terminating NUL gives -1 too,
// which ends ParseNumber's loop on a text shorter than four digits.
int32_t HexDigit(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9') {
        return unit - u'0';
    }
    if (unit >= u'a' && unit <= u'f') {
        return unit - u'a' + 10;
    }
    if (unit >= u'A' && unit <= u'F') {
        return unit - u'A' + 10;
    }
    return -1;
}

// A colour of the skin: hexadecimal text over a colour that starts as all zeros.
ColorT ParseColor(const WideString& text)
{
    ColorT color;
    color.ParseHex(NarrowString(text).GetText());
    return color;
}

// The reference kind of a position: the parent, its client part, or a named control.
int32_t PositionKind(const WideString& text)
{
    // "Screen" is read as the parent and "Active Window" as the client part; any other text, the
    // empty one included, is the name of a control.
    if (Is(text, u"Parent") || Is(text, u"Screen")) {
        return kPositionToParent;
    }
    if (Is(text, u"Client") || Is(text, u"Active Window")) {
        return kPositionToClient;
    }
    return kPositionToControl;
}

int32_t SizeKind(const WideString& text)
{
    // "Self" exists only for sizes; for the parent and the client part the position kind itself is
    // returned as the size kind, and only a named control maps to kSizeToControl.
    if (Is(text, u"Self")) {
        return kSizeToSelf;
    }
    const int32_t kind = PositionKind(text);
    return kind == kPositionToControl ? kSizeToControl : kind;
}

int32_t LimitKind(const WideString& text)
{
    // Limits know only "Self"; any other text, "Parent" included, is taken as the name of a
    // control.
    return Is(text, u"Self") ? kLimitToSelf : kLimitToControl;
}

// The layout attributes of one axis: each name is the axis letter followed by what it sets.
struct LimitAttributeNames
{
    const char16_t* sizeToControl;
    const char16_t* sizeRel;
    const char16_t* sizeAbs;
};

struct AxisAttributeNames
{
    const char16_t* placementAnchor;
    const char16_t* isDocked;
    const char16_t* positionToControl;
    const char16_t* positionRel;
    const char16_t* positionAbs;
    const char16_t* sizeToControl;
    const char16_t* sizeRel;
    const char16_t* sizeAbs;
    LimitAttributeNames minimum;
    LimitAttributeNames maximum;
};

// Index 0 is the X axis and 1 the Y axis, matching layout.axes[i] in ReadLayoutAttributes; both
// rows list the same names in the same order.
constexpr AxisAttributeNames kAxisAttributeNames[2] = {
    {u"XPlacementAnchor",
     u"XIsDocked",
     u"XPositionToControl",
     u"XPositionRel",
     u"XPositionAbs",
     u"XSizeToControl",
     u"XSizeRel",
     u"XSizeAbs",
     {u"XMinSizeToControl", u"XMinSizeRel", u"XMinSizeAbs"},
     {u"XMaxSizeToControl", u"XMaxSizeRel", u"XMaxSizeAbs"}},
    {u"YPlacementAnchor",
     u"YIsDocked",
     u"YPositionToControl",
     u"YPositionRel",
     u"YPositionAbs",
     u"YSizeToControl",
     u"YSizeRel",
     u"YSizeAbs",
     {u"YMinSizeToControl", u"YMinSizeRel", u"YMinSizeAbs"},
     {u"YMaxSizeToControl", u"YMaxSizeRel", u"YMaxSizeAbs"}},
};

// How many SubControls enclose the descriptor, itself included.
int32_t NestingDepth(const LControlDescriptor* descriptor)
{
    // The application descriptor and a null parent end the count without being counted: for
    // application, A, B, NestingDepth(B) is 2 and that of the application is 0.
    int32_t depth = 0;
    for (; descriptor != nullptr && !descriptor->IsApplication();
         descriptor = descriptor->GetParent()) {
        ++depth;
    }
    return depth;
}

} // namespace

// ---- The parser's callbacks ----

void LControlFactory::StopAfterHandlerFailure()
{
    // Set before stopping, so that the callbacks ignore whatever events the parser still delivers
    // from its buffer.
    mHandlerFailed = true;
    if (mParser != nullptr) {
        // XML_FALSE makes the stop final rather than a suspension, so the parse ends in an error
        // instead of waiting to be resumed.
        XML_StopParser(static_cast<XML_Parser>(mParser), XML_FALSE);
    }
}

// No exception may cross the parser, which is C: a handler's exception stops the parse instead.
void LControlFactory::XMLStartElementCallback(void* userData, const char* name,
                                              const char** attributes)
{
    auto* factory = static_cast<LControlFactory*>(userData);
    // Once a handler has failed no element is read, so a half-built descriptor tree is not
    // extended by what follows.
    if (factory->mHandlerFailed) {
        return;
    }
    try {
        // Only the name is converted here; the attribute values stay UTF-8 until one of the
        // attribute readers converts the one it asks for.
        factory->XMLStartElement(WideString(name), AttributeMap(attributes));
    } catch (...) {
        factory->StopAfterHandlerFailure();
    }
}

void LControlFactory::XMLEndElementCallback(void* userData, const char* name)
{
    auto* factory = static_cast<LControlFactory*>(userData);
    if (factory->mHandlerFailed) {
        return;
    }
    try {
        // The same guard as the start callback: an exception from the handler becomes a stopped
        // parse.
        factory->XMLEndElement(WideString(name));
    } catch (...) {
        factory->StopAfterHandlerFailure();
    }
}

void LControlFactory::XMLCharacterDataCallback(void* userData, const char* text, int length)
{
    auto* factory = static_cast<LControlFactory*>(userData);
    // The filter comes before the conversion, so the whitespace between elements, which no state
    // takes, is never converted.
    if (factory->mHandlerFailed || length <= 0 || !factory->TakesCharacterData()) {
        return;
    }
    try {
        WideString piece;
        // A piece that does not convert is dropped quietly; the parse and the rest of the text go
        // on.
        if (piece.AssignUtf8(text, length) != S_OK) {
            return;
        }
        factory->XMLCharacterData(piece);
    } catch (...) {
        factory->StopAfterHandlerFailure();
    }
}

// ---- Attribute readers ----

bool LControlFactory::GetStringAttribute(const AttributeMap& attributes, const char16_t* name,
                                         WideString& value)
{
    // Find gives the raw UTF-8 value, or null when the element lacks the attribute; a present but
    // empty attribute counts as there.
    const char* found = attributes.Find(name);
    if (found == nullptr) {
        return false;
    }
    (void)value.AssignUtf8(found, -1);
    return true;
}

bool LControlFactory::GetBoolAttribute(const AttributeMap& attributes, const char16_t* name,
                                       bool& value)
{
    WideString text;
    if (!GetStringAttribute(attributes, name, text)) {
        return false;
    }
    // Any text other than "True" writes false rather than leaving the target alone, so "Yes" or
    // "1" turn a true default off.
    value = text.EqualsText(u"True");
    return true;
}

bool LControlFactory::GetFloatAttribute(const AttributeMap& attributes, const char16_t* name,
                                        float& value)
{
    WideString text;
    if (!GetStringAttribute(attributes, name, text)) {
        return false;
    }
    // Kept finite and within the float's range: layout arithmetic downstream turns these
    // factors into pixels.
    const double number = WideToDouble(text.GetText());
    constexpr double kLargest = std::numeric_limits<float>::max();
    // NaN becomes 0 and anything beyond the float's range is clamped to its largest magnitude, so
    // a parsed 1e300 becomes the float maximum and never infinity.
    if (std::isnan(number)) {
        value = 0.0f;
    } else {
        value = static_cast<float>(std::clamp(number, -kLargest, kLargest));
    }
    return true;
}

int32_t LControlFactory::ParseNumber(const WideString& text)
{
    const char16_t* units = text.GetText();
    // Only a lowercase "0x" selects hexadecimal; reading units[1] stays inside the text because a
    // first unit of '0' is not the terminator.
    if (units[0] == u'0' && units[1] == u'x') {
        int32_t value = 0;
        // At most four digits after the prefix count and a non-digit ends early: "0x1F" gives 31,
        // "0x12345" gives 0x1234, which is 4660, and "0xZ" gives 0.
        for (int32_t i = 2; i < 6; ++i) {
            const int32_t digit = HexDigit(units[i]);
            if (digit < 0) {
                break;
            }
            value = value * 16 + digit;
        }
        return value;
    }
    // Every other text, including a negative number, is left to WideToInt.
    return WideToInt(units);
}

bool LControlFactory::GetIntAttribute(const AttributeMap& attributes, const char16_t* name,
                                      int32_t& value)
{
    WideString text;
    if (!GetStringAttribute(attributes, name, text)) {
        return false;
    }
    value = ParseNumber(text);
    return true;
}

bool LControlFactory::GetWholeAttribute(const AttributeMap& attributes, const char16_t* name,
                                        int32_t& value)
{
    WideString text;
    if (!GetStringAttribute(attributes, name, text)) {
        return false;
    }
    // No "0x" form is tried here, unlike GetIntAttribute; the text goes to WideToInt as it is.
    value = WideToInt(text.GetText());
    return true;
}

bool LControlFactory::GetDistanceAttribute(const AttributeMap& attributes, const char16_t* name,
                                           double& value)
{
    int32_t whole = 0;
    if (!GetWholeAttribute(attributes, name, whole)) {
        return false;
    }
    // Distances are read as integers and then widened, so the double never carries a fraction from
    // the document.
    value = whole;
    return true;
}

// ---- Start element ----

void LControlFactory::XMLStartElement(const WideString& name, const AttributeMap& attributes)
{
    // The flag swallows exactly one start element with its attributes and clears itself; that
    // element's end still reaches XMLEndElement.
    if (mSkipFirstElement) {
        mSkipFirstElement = false;
        return;
    }
    // Application is read in both modes, ahead of the mode switch; a missing Name sets the
    // application name to empty rather than keeping the old one.
    if (Is(name, u"Application")) {
        WideString applicationName;
        GetStringAttribute(attributes, u"Name", applicationName);
        mApplicationName = applicationName;
        return;
    }
    if (mStringTableMode) {
        StartStringTableElement(name, attributes);
        return;
    }

    if (Is(name, u"Colorizer")) {
        StartColorizer(attributes);
    } else if (Is(name, u"Part")) {
        StartPart(attributes);
    } else if (Is(name, u"Looks")) {
        mInLooks = true;
    } else if (Is(name, u"Look")) {
        // Look is a look definition only between Looks and its end; anywhere else it is an entry
        // of the current LookList.
        if (mInLooks) {
            StartLook(attributes);
        } else {
            StartLookListEntry(attributes);
        }
    } else if (Is(name, u"ClientPart")) {
        StartClientPart(attributes);
    } else if (Is(name, u"NonClientPart")) {
        StartNonClientPart(attributes);
    } else if (Is(name, u"TextProperties")) {
        StartTextProperties(attributes);
    } else if (Is(name, u"LookLists")) {
        // Clearing the current descriptor detaches what follows from the skin being read: a
        // LookList then sets no skin's list, a SubControl is skipped, and a Skin starts a new
        // application descriptor.
        mCurrentDescriptor = nullptr;
    } else if (Is(name, u"LookList")) {
        StartLookList(attributes);
    } else if (Is(name, u"Skin")) {
        StartSkin(attributes);
    } else if (Is(name, u"FontLocale")) {
        int32_t locale = 0;
        // LCID follows the number rule, so the "0x" form works; a FontLocale without LCID leaves
        // the previous locale in force.
        if (GetIntAttribute(attributes, u"LCID", locale)) {
            mFontLocale = locale;
        }
    } else if (Is(name, u"FontXLat")) {
        StartFontXLat(attributes);
    } else if (Is(name, u"SubControl")) {
        StartSubControl(attributes);
    } else if (Is(name, u"CreateParamList")) {
        // Each list starts empty and reaches a descriptor only when its end element is read while
        // one is open.
        mCurrentCreateParams = RCPtr<LStringTable>(new LStringTable());
    } else if (Is(name, u"CreateParam")) {
        // A CreateParam without ID takes no text; with one, its first character data starts a
        // fresh value under that ID.
        if (GetStringAttribute(attributes, u"ID", mCurrentId)) {
            mInCreateParam = true;
            mCreateParamStarted = false;
        }
    }
    // Colorizers, Parts, NonClientParts, Skins and every other name: nothing to do.
}

void LControlFactory::StartStringTableElement(const WideString& name,
                                              const AttributeMap& attributes)
{
    // Tables are kept by ID across documents: try_emplace opens an existing table, so both
    // documents add to one map, and a table without ID is kept under the empty ID.
    if (Is(name, u"StringTable")) {
        WideString id;
        GetStringAttribute(attributes, u"ID", id);
        mCurrentTable = &mStringTables.try_emplace(id).first->second;
    } else if (Is(name, u"String")) {
        // A String without ID keeps the previous String's ID, since the reader leaves the target
        // alone when the attribute is missing.
        GetStringAttribute(attributes, u"ID", mCurrentId);
    } else if (Is(name, u"Locale")) {
        int32_t locale = 0;
        // A Locale outside every StringTable has no table to go to.
        if (mCurrentTable == nullptr || !GetIntAttribute(attributes, u"LCID", locale) ||
            locale != mStringTableLocale) {
            return;
        }
        ++mMatchCount;
        mInLocale = true;
        // std::map nodes do not move when others are inserted, so this pointer stays good while
        // later strings are added; an ID read already keeps its text, and character data is
        // appended to it.
        mCurrentText = &mCurrentTable->try_emplace(mCurrentId).first->second;
    }
}

void LControlFactory::StartColorizer(const AttributeMap& attributes)
{
    WideString name;
    WideString colorType;
    WideString colorText;
    // Name, ColorType and Color are all required; a ColorType that is neither gradient is read as
    // solid.
    if (!GetStringAttribute(attributes, u"Name", name) ||
        !GetStringAttribute(attributes, u"ColorType", colorType) ||
        !GetStringAttribute(attributes, u"Color", colorText)) {
        return;
    }
    const ColorT color = ParseColor(colorText);
    int32_t kind = LColorizer::kSolid;
    if (Is(colorType, u"LinearGradient")) {
        kind = LColorizer::kLinearGradient;
    } else if (Is(colorType, u"RadialGradient")) {
        kind = LColorizer::kRadialGradient;
    }

    ColorT endColor;
    float startX = 0.0f;
    float startY = 0.0f;
    float endX = 0.0f;
    float endY = 0.0f;
    if (kind != LColorizer::kSolid) {
        WideString endColorText;
        // Read in this order up to the first one missing; a gradient needs all five.
        const bool complete = GetStringAttribute(attributes, u"GradientEndColor", endColorText) &&
                              GetFloatAttribute(attributes, u"GradientStartX", startX) &&
                              GetFloatAttribute(attributes, u"GradientStartY", startY) &&
                              GetFloatAttribute(attributes, u"GradientEndX", endX) &&
                              GetFloatAttribute(attributes, u"GradientEndY", endY);
        if (complete) {
            endColor = ParseColor(endColorText);
        } else {
            // With any gradient value missing the colorizer is solid; the positions read before
            // the gap are still handed to the constructor.
            kind = LColorizer::kSolid;
        }
    }
    RCPtr<LColorizer> colorizer(
        new LColorizer(name, kind, color, endColor, startX, startY, endX, endY));
    // The first colorizer of a name is kept; a later one of the same name is built and dropped.
    mColorizers.try_emplace(name, colorizer);
}

void LControlFactory::StartPart(const AttributeMap& attributes)
{
    WideString name;
    int32_t width = 0;
    int32_t height = 0;
    WideString resizeText;
    // Name, Width, Height and ResizeType are required; a ResizeType other than Tile or Center
    // stretches.
    if (!GetStringAttribute(attributes, u"Name", name) ||
        !GetIntAttribute(attributes, u"Width", width) ||
        !GetIntAttribute(attributes, u"Height", height) ||
        !GetStringAttribute(attributes, u"ResizeType", resizeText)) {
        return;
    }
    ResizeType resizeType = ResizeType::Stretch;
    if (Is(resizeText, u"Tile")) {
        resizeType = ResizeType::Tile;
    } else if (Is(resizeText, u"Center")) {
        resizeType = ResizeType::Center;
    }

    PartImageSource image;
    WideString imageFile;
    int32_t x = 0;
    int32_t y = 0;
    // The image needs a non-empty file and both locations; its source rectangle is ImageLocX,
    // ImageLocY and the part's width and height.
    if (GetStringAttribute(attributes, u"ImageFile", imageFile) && !imageFile.IsEmpty() &&
        GetIntAttribute(attributes, u"ImageLocX", x) &&
        GetIntAttribute(attributes, u"ImageLocY", y)) {
        image = PartImageSource{mImagePrefix + imageFile.ToLower(), x, y, width, height};
    }
    RCPtr<LColorizer> colorizer;
    WideString colorizerName;
    if (GetStringAttribute(attributes, u"ColorizerName", colorizerName)) {
        // Colorizers are looked up as the Part is read, so one must come before the Parts that
        // name it; an unknown name gives none.
        colorizer = FindColorizer(colorizerName);
    }
    // A part with neither an image nor a colorizer has nothing to draw and is not kept.
    if (image.file.IsEmpty() && !colorizer) {
        return;
    }

    float alphaModifier = 1.0f;
    // Without ColorizerAlphaMod the factor stays 1.
    GetFloatAttribute(attributes, u"ColorizerAlphaMod", alphaModifier);
    PartImageSource mask;
    WideString maskFile;
    int32_t maskX = 0;
    int32_t maskY = 0;
    if (GetStringAttribute(attributes, u"ColorizerMaskFile", maskFile) && !maskFile.IsEmpty() &&
        GetIntAttribute(attributes, u"MaskLocX", maskX) &&
        GetIntAttribute(attributes, u"MaskLocY", maskY)) {
        // Mask names keep their case.
        mask = PartImageSource{mImagePrefix + maskFile, maskX, maskY, width, height};
    }
    RCPtr<LVisualPartDescriptor> part(new LVisualPartDescriptor(
        name, image, resizeType, colorizer, width, height, alphaModifier, mask));
    // As with colorizers, the first part of a name wins.
    mParts.try_emplace(name, part);
}

void LControlFactory::StartLook(const AttributeMap& attributes)
{
    WideString name;
    if (!GetStringAttribute(attributes, u"Name", name)) {
        return;
    }
    // A name taken already leaves the first look listed; this one is still filled by what
    // follows, and reaches nobody.
    mCurrentLook = RCPtr<LLookDescriptor>(new LLookDescriptor(name));
    mLooks.try_emplace(name, mCurrentLook);
}

void LControlFactory::StartClientPart(const AttributeMap& attributes)
{
    WideString name;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    // A ClientPart outside a Look, or lacking any of its five attributes, is skipped; its Part
    // must be defined before the Look.
    if (!mCurrentLook || !GetStringAttribute(attributes, u"Name", name) ||
        !GetIntAttribute(attributes, u"OffsetLeft", left) ||
        !GetIntAttribute(attributes, u"OffsetTop", top) ||
        !GetIntAttribute(attributes, u"OffsetRight", right) ||
        !GetIntAttribute(attributes, u"OffsetBottom", bottom)) {
        return;
    }
    const RCPtr<LVisualPartDescriptor> part = FindPart(name);
    if (!part) {
        return;
    }
    // All four offsets are given, hence kAllOffsets and no fixed width or height.
    mCurrentLook->SetClientPart(RCPtr<LDockedPart>(
        new LDockedPart(part, LDockedPart::kAllOffsets, left, top, right, bottom, 0, 0, 0, 0)));
}

void LControlFactory::StartNonClientPart(const AttributeMap& attributes)
{
    WideString name;
    if (!mCurrentLook || !GetStringAttribute(attributes, u"Name", name)) {
        return;
    }
    const RCPtr<LVisualPartDescriptor> part = FindPart(name);
    if (!part) {
        return;
    }
    // Each offset given sets its bit, left 1, top 2, right 4, bottom 8: OffsetLeft and
    // OffsetBottom alone give flags 9.
    int32_t flags = 0;
    int32_t offsets[4] = {0, 0, 0, 0};
    const char16_t* const names[4] = {u"OffsetLeft", u"OffsetTop", u"OffsetRight", u"OffsetBottom"};
    for (int32_t i = 0; i < 4; ++i) {
        if (GetIntAttribute(attributes, names[i], offsets[i])) {
            flags |= 1 << i;
        }
    }
    int32_t width = 0;
    int32_t height = 0;
    GetIntAttribute(attributes, u"Width", width);
    GetIntAttribute(attributes, u"Height", height);
    // Width and Height are fixed only when above 0, so a missing or zero one leaves that size
    // free.
    mCurrentLook->nonClientParts.Add(
        RCPtr<LDockedPart>(new LDockedPart(part, flags, offsets[0], offsets[1], offsets[2],
                                           offsets[3], width > 0, width, height > 0, height)));
}

void LControlFactory::StartTextProperties(const AttributeMap& attributes)
{
    TextPlacement text;
    WideString partName;
    // All eleven values are required in this order; what was read before a missing one is
    // discarded, and an unknown foreground part also sets nothing.
    if (!mCurrentLook || !GetFloatAttribute(attributes, u"TextLeftRel", text.leftRel) ||
        !GetIntAttribute(attributes, u"TextLeftAbs", text.leftAbs) ||
        !GetFloatAttribute(attributes, u"TextRightRel", text.rightRel) ||
        !GetIntAttribute(attributes, u"TextRightAbs", text.rightAbs) ||
        !GetFloatAttribute(attributes, u"TextHAlign", text.hAlign) ||
        !GetFloatAttribute(attributes, u"TextTopRel", text.topRel) ||
        !GetIntAttribute(attributes, u"TextTopAbs", text.topAbs) ||
        !GetFloatAttribute(attributes, u"TextBottomRel", text.bottomRel) ||
        !GetIntAttribute(attributes, u"TextBottomAbs", text.bottomAbs) ||
        !GetFloatAttribute(attributes, u"TextVAlign", text.vAlign) ||
        !GetStringAttribute(attributes, u"TextForegroundPart", partName)) {
        return;
    }
    const RCPtr<LVisualPartDescriptor> part = FindPart(partName);
    if (part) {
        mCurrentLook->SetTextProperties(text, part);
    }
}

void LControlFactory::StartLookList(const AttributeMap& attributes)
{
    WideString name;
    int32_t count = 0;
    // A broken LookList takes no entries, so its Look elements cannot land in the list before.
    mCurrentLookList = nullptr;
    // NumLooks fixes how many slots the list has; entries address them by index.
    if (!GetStringAttribute(attributes, u"Name", name) ||
        !GetIntAttribute(attributes, u"NumLooks", count) || count < 0 || count > kMaxLookListSize) {
        return;
    }
    const LSkinDescriptor* skin =
        mCurrentDescriptor ? mCurrentDescriptor->GetSkin().Get() : nullptr;
    const auto existing = mLookLists.find(name);
    // A second LookList of a known name gives the skin the first list and, with mCurrentLookList
    // left empty, ignores its own entries, so the first definition wins.
    if (existing != mLookLists.end()) {
        if (skin != nullptr) {
            mCurrentDescriptor->GetSkin()->lookList = existing->second;
        }
        return;
    }
    mCurrentLookList = RCPtr<LookList>(new LookList(count));
    mLookLists.emplace(name, mCurrentLookList);
    if (skin != nullptr) {
        mCurrentDescriptor->GetSkin()->lookList = mCurrentLookList;
    }
}

void LControlFactory::StartLookListEntry(const AttributeMap& attributes)
{
    WideString name;
    int32_t index = 0;
    // Index is decimal and must name a slot of the list; a later entry for the same index replaces
    // the earlier look, and an unknown look changes nothing.
    if (!mCurrentLookList || !GetStringAttribute(attributes, u"Name", name) ||
        !GetWholeAttribute(attributes, u"Index", index) || index < 0 ||
        index >= mCurrentLookList->GetCount()) {
        return;
    }
    const RCPtr<LLookDescriptor> look = FindLook(name);
    if (look) {
        *mCurrentLookList->At(index) = look;
    }
}

void LControlFactory::StartSkin(const AttributeMap& attributes)
{
    WideString name;
    // A Skin without Name does nothing, so when no descriptor is open the SubControls inside it
    // are skipped too.
    if (!GetStringAttribute(attributes, u"Name", name)) {
        return;
    }
    RCPtr<LSkinDescriptor> skin(new LSkinDescriptor(name));
    if (!mCurrentDescriptor) {
        // No open descriptor means a top-level Skin: a new application descriptor is appended to
        // the skins and becomes the current skin, its font taken from the Skin element.
        RCPtr<LControlDescriptor> application(new LControlDescriptor(
            WideString(LControlDescriptor::kApplicationClass), mApplicationName, nullptr));
        mCurrentDescriptor = application;
        mCurrentSkinIndex = mSkins.Add(application);
        GetStringAttribute(attributes, u"FontName", skin->fontName);
        GetFloatAttribute(attributes, u"FontSize", skin->fontSize);
        GetIntAttribute(attributes, u"FontStyle", skin->fontStyle);
        // Translations are kept per application skin, so those of an earlier skin do not rename
        // fonts in this one.
        mFontTranslations.clear();
    } else {
        // Inside a SubControl the skin takes that SubControl's font, translated through the
        // FontXLat entries read so far, and a LookList by name, which must be read before it.
        skin->fontName = TranslateFontName(mPendingFont.name);
        skin->fontSize = mPendingFont.size;
        skin->fontStyle = mPendingFont.style;
        skin->fontInheritsFromParent = mPendingFont.inheritsFromParent;
        skin->fontSizeIsRelative = mPendingFont.sizeIsRelative;
        WideString lookListName;
        if (GetStringAttribute(attributes, u"LookList", lookListName)) {
            skin->lookList = FindLookList(lookListName);
        }
    }
    mCurrentDescriptor->SetSkin(skin);
}

void LControlFactory::StartFontXLat(const AttributeMap& attributes)
{
    // Outside every skin there is no font to translate.
    if (!mCurrentDescriptor) {
        return;
    }
    WideString name;
    WideString translation;
    GetStringAttribute(attributes, u"Name", name);
    GetStringAttribute(attributes, u"XLat", translation);
    // Only when the last FontLocale equals the string-table locale; before any FontLocale nothing
    // is translated.
    if (!mFontLocale || *mFontLocale != mStringTableLocale) {
        return;
    }
    // The first translation of a name is kept; the current skin's font is also renamed in place,
    // which covers a font read before its translation.
    mFontTranslations.try_emplace(name, translation);
    const RCPtr<LSkinDescriptor>& skin = mCurrentDescriptor->GetSkin();
    if (skin && skin->fontName.Equals(name)) {
        skin->fontName = translation;
    }
}

void LControlFactory::StartSubControl(const AttributeMap& attributes)
{
    WideString className;
    WideString name;
    if (!GetStringAttribute(attributes, u"Class", className) ||
        !GetStringAttribute(attributes, u"Name", name)) {
        // Class and Name are required even outside a skin; the start callback catches this, stops
        // the parse and so fails it.
        throw Exception<std::runtime_error>(
            "Runtime Error : Bad Subcontrol Element : SV::LControlFactory::XMLStartElement : "
            "ControlBase\\ControlFactory : Line 1089");
    }
    // A SubControl outside every skin belongs to no control tree.
    if (!mCurrentDescriptor) {
        return;
    }
    // The application plus 64 nested SubControls is the deepest tree: a SubControl whose parent is
    // at depth 64 throws instead.
    if (NestingDepth(mCurrentDescriptor.Get()) >= kMaxSubControlDepth) {
        throw Exception<std::runtime_error>(
            "Runtime Error : SubControls nested too deeply : "
            "SV::LControlFactory::XMLStartElement : ControlBase\\ControlFactory");
    }
    // A child of the application descriptor is a window's main control, which ReadLayoutAttributes
    // and the ordering below treat apart.
    const bool topLevel = mCurrentDescriptor->IsApplication();
    RCPtr<LControlDescriptor> descriptor(
        new LControlDescriptor(className, name, mCurrentDescriptor.Get()));
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    ReadLayoutAttributes(attributes, *layout, topLevel);
    descriptor->SetLayout(layout);
    ReadFontAttributes(attributes);

    // Top-level controls keep the document's order. Children go in ascending layout order,
    // after those of the same order: placed as they are read, a child list is in order even
    // when its SubControl never ends (a broken document, or a LookLists inside it).
    LControlDescriptor::Children& siblings = mCurrentDescriptor->GetChildren();
    int32_t index = siblings.GetCount();
    if (!topLevel) {
        const RCPtr<LControlDescriptor>* first = siblings.GetData();
        // upper_bound puts the new child after every sibling of equal order: with orders 0, 1, 1,
        // 3 and a new order 1 the index is 3, giving 0, 1, 1, new, 3.
        index = static_cast<int32_t>(
            std::upper_bound(first, first + siblings.GetCount(), layout->layoutOrder,
                             [](int32_t order, const RCPtr<LControlDescriptor>& sibling) {
                                 return order < sibling->GetLayout()->layoutOrder;
                             }) -
            first);
    }
    siblings.InsertAt(index, descriptor);
    // The new descriptor stays current until its SubControl ends, so nested Skins, SubControls and
    // CreateParamLists go to it.
    mCurrentDescriptor = descriptor;
}

void LControlFactory::ReadLayoutAttributes(const AttributeMap& attributes,
                                           LLayoutDescriptor& layout, bool topLevel)
{
    GetBoolAttribute(attributes, u"ClipToParent", layout.clipToParent);
    // Z_Order and TabStop are decimal, while LayoutOrder follows the number rule with its "0x"
    // form.
    GetWholeAttribute(attributes, u"Z_Order", layout.zOrder);
    // A top-level control is a window's main control: it is always shown and has no siblings
    // to take turns with.
    if (!topLevel) {
        GetWholeAttribute(attributes, u"TabStop", layout.tabStop);
    }
    GetIntAttribute(attributes, u"LayoutOrder", layout.layoutOrder);
    if (!topLevel) {
        GetBoolAttribute(attributes, u"IsVisible", layout.visible);
    }

    for (int32_t i = 0; i < 2; ++i) {
        const AxisAttributeNames& names = kAxisAttributeNames[i];
        LLayoutDescriptor::Axis& axis = layout.axes[i];
        // Each attribute absent leaves the layout's own default for that field.
        GetFloatAttribute(attributes, names.placementAnchor, axis.anchor);
        GetBoolAttribute(attributes, names.isDocked, axis.docked);

        WideString reference;
        if (GetStringAttribute(attributes, names.positionToControl, reference)) {
            // Only a control reference keeps its text; a parent or client reference stores an
            // empty one.
            axis.position.kind = PositionKind(reference);
            axis.position.reference =
                axis.position.kind == kPositionToControl ? reference : WideString();
        }
        GetFloatAttribute(attributes, names.positionRel, axis.position.relative);
        GetDistanceAttribute(attributes, names.positionAbs, axis.position.absolute);

        if (GetStringAttribute(attributes, names.sizeToControl, reference)) {
            axis.size.kind = SizeKind(reference);
            axis.size.reference = axis.size.kind == kSizeToControl ? reference : WideString();
        }
        GetFloatAttribute(attributes, names.sizeRel, axis.size.relative);
        GetDistanceAttribute(attributes, names.sizeAbs, axis.size.absolute);

        // The minimum and maximum of an axis are read by the same steps, each limit paired with
        // its names.
        for (const auto& [limit, limitNames] :
             {std::pair{&axis.minimum, &names.minimum}, std::pair{&axis.maximum, &names.maximum}}) {
            if (GetStringAttribute(attributes, limitNames->sizeToControl, reference)) {
                limit->kind = LimitKind(reference);
                limit->reference = limit->kind == kLimitToControl ? reference : WideString();
            }
            GetFloatAttribute(attributes, limitNames->sizeRel, limit->relative);
            GetDistanceAttribute(attributes, limitNames->sizeAbs, limit->absolute);
        }
    }

    GetStringAttribute(attributes, u"TextDecoration", layout.textDecoration);
    WideString overflow;
    // An unknown overflow text leaves the default; Y knows no Wrap, so "Wrap" is ignored there.
    if (GetStringAttribute(attributes, u"TextOverflowXType", overflow)) {
        if (Is(overflow, u"Clip")) {
            layout.textOverflowX = kTextOverflowClip;
        } else if (Is(overflow, u"Expand")) {
            layout.textOverflowX = kTextOverflowExpand;
        } else if (Is(overflow, u"Wrap")) {
            layout.textOverflowX = kTextOverflowWrap;
        }
    }
    if (GetStringAttribute(attributes, u"TextOverflowYType", overflow)) {
        if (Is(overflow, u"Clip")) {
            layout.textOverflowY = kTextOverflowClip;
        } else if (Is(overflow, u"Expand")) {
            layout.textOverflowY = kTextOverflowExpand;
        }
    }
}

void LControlFactory::ReadFontAttributes(const AttributeMap& attributes)
{
    // Every field is reset first, so a SubControl without font attributes does not pass the
    // previous SubControl's font to its Skin.
    mPendingFont.inheritsFromParent = false;
    GetBoolAttribute(attributes, u"FontInheritsFromParent", mPendingFont.inheritsFromParent);
    mPendingFont.sizeIsRelative = false;
    GetBoolAttribute(attributes, u"FontSizeIsRelative", mPendingFont.sizeIsRelative);
    mPendingFont.name.Clear();
    GetStringAttribute(attributes, u"FontName", mPendingFont.name);
    // A relative size without a size means nothing: both go.
    if (!GetFloatAttribute(attributes, u"FontSize", mPendingFont.size)) {
        mPendingFont.size = 0.0f;
        mPendingFont.sizeIsRelative = false;
    }
    mPendingFont.style = LSkinDescriptor::kNoFontStyle;
    GetIntAttribute(attributes, u"FontStyle", mPendingFont.style);
}

// ---- End element and character data ----

void LControlFactory::XMLEndElement(const WideString& name)
{
    if (mStringTableMode) {
        // In string-table mode any end element closes the Locale, so text after a nested element
        // is not taken.
        mInLocale = false;
        mCurrentText = nullptr;
        return;
    }
    if (Is(name, u"SubControl")) {
        EndSubControl();
    } else if (Is(name, u"Skin")) {
        // Only the end of the current application skin closes it; a Skin inside a SubControl ends
        // without change, the SubControl's end closing that descriptor.
        if (mCurrentDescriptor && mCurrentDescriptor == GetCurrentSkin()) {
            mCurrentDescriptor = nullptr;
        }
    } else if (Is(name, u"CreateParamList")) {
        // A list read with no descriptor open is dropped.
        if (mCurrentDescriptor) {
            mCurrentDescriptor->SetCreateParams(mCurrentCreateParams);
        }
    } else if (Is(name, u"CreateParam")) {
        mInCreateParam = false;
    } else if (Is(name, u"Looks")) {
        mInLooks = false;
    }
}

void LControlFactory::EndSubControl()
{
    // Only a SubControl that was read has a descriptor to close; the application descriptor is
    // closed by the end of its Skin. Its children are in layout order already.
    if (!mCurrentDescriptor || mCurrentDescriptor->IsApplication()) {
        return;
    }
    // The parent pointer becomes a counted reference again; the parent is held by its own parent's
    // child list or by the skins list.
    mCurrentDescriptor = RCPtr<LControlDescriptor>(mCurrentDescriptor->GetParent());
}

bool LControlFactory::TakesCharacterData() const
{
    // In skin mode a CreateParam takes text only while a CreateParamList has made its table.
    return mStringTableMode ? mInLocale && mCurrentText != nullptr
                            : mInCreateParam && mCurrentCreateParams;
}

void LControlFactory::XMLCharacterData(const WideString& text)
{
    if (!TakesCharacterData()) {
        return;
    }
    if (mStringTableMode) {
        *mCurrentText += text;
        return;
    }
    // The parser hands one text over in pieces (at line breaks and entity references, say):
    // the value is all of them.
    WideString value;
    // Later pieces are added to the stored value: "a&amp;b" arriving as "a", "&" and "b" gives
    // "a&b"; the first piece starts fresh, so a repeated ID replaces the earlier value.
    if (mCreateParamStarted) {
        mCurrentCreateParams->GetString(mCurrentId, value);
    }
    value += text;
    mCreateParamStarted = true;
    mCurrentCreateParams->SetString(mCurrentId, value);
}

} // namespace SV
