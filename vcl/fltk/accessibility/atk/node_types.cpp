// The types of windows and controls: windows, buttons with their "click"
// action, labels with their text, and the link, a label with an action.
#include "nodes.h"
#include "text_segments.h"

namespace divirozovo::a11y {
namespace {

// Action: one "click", run by the program from its loop.
gint NActions(AtkAction* action) { return AsNode(ATK_OBJECT(action))->HasAction ? 1 : 0; }

gboolean DoAction(AtkAction* action, gint index)
{
    const Node* self = AsNode(ATK_OBJECT(action));
    // Any index but 0, a node without an action, or a gone node returns FALSE without asking the
    // host. TRUE means the host accepted the request.
    return index == 0 && self->HasAction && !self->Gone && Host->do_action(self->Id);
}

const gchar* ActionName(AtkAction* action, gint index)
{
    // Buttons and links share the name "click".
    return index == 0 && AsNode(ATK_OBJECT(action))->HasAction ? "click" : nullptr;
}

const gchar* ActionDescription(AtkAction* action, gint index)
{
    if (index != 0 || !AsNode(ATK_OBJECT(action))->HasAction) return nullptr;
    // The description is chosen by the ATK role, so only links follow and every other actionable
    // node clicks.
    return atk_object_get_role(ATK_OBJECT(action)) == ATK_ROLE_LINK ? "Follows the link"
                                                                    : "Clicks the button";
}

void InitAction(AtkActionIface* iface)
{
    iface->do_action = DoAction;
    iface->get_n_actions = NActions;
    iface->get_name = ActionName;
    // The localized name is the same untranslated string.
    iface->get_localized_name = ActionName;
    iface->get_description = ActionDescription;
}

// Text: the label's whole text, read by characters, words, sentences or lines.
const gchar* TextOf(AtkText* text) { return AsNode(ATK_OBJECT(text))->Text; }

// This counts characters, not bytes: "héllo" is 5 characters in 6 bytes. The string is walked
// again on every call.
gint CharacterCount(AtkText* text) { return static_cast<gint>(g_utf8_strlen(TextOf(text), -1)); }

// The characters from Start to End (-1: the end), as a new string.
gchar* Slice(AtkText* text, gint start, gint end)
{
    const gchar* all = TextOf(text);
    const gint count = CharacterCount(text);
    // The offsets are clamped into 0..count. For "abc", (1,-1) gives "bc" and (5,2) gives ""
    // because start drops to end.
    if (end < 0 || end > count) end = count;
    if (start < 0) start = 0;
    if (start > end) start = end;
    // Both offsets are within the text by now, so converting them to byte pointers stays inside
    // the string.
    const gchar* from = g_utf8_offset_to_pointer(all, start);
    const gchar* to = g_utf8_offset_to_pointer(all, end);
    return g_strndup(from, static_cast<gsize>(to - from));
}

gchar* GetText(AtkText* text, gint start, gint end) { return Slice(text, start, end); }

gunichar CharacterAt(AtkText* text, gint offset)
{
    // An offset outside the text gives 0.
    if (offset < 0 || offset >= CharacterCount(text)) return 0;
    return g_utf8_get_char(g_utf8_offset_to_pointer(TextOf(text), offset));
}

// Labels have no caret, so the offset is always 0.
gint CaretOffset(AtkText*) { return 0; }

gchar* StringAt(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end)
{
    // Granularities not listed below fall back to characters.
    Granularity unit = Granularity::Char;
    switch (granularity) {
        case ATK_TEXT_GRANULARITY_CHAR:
            unit = Granularity::Char;
            break;
        case ATK_TEXT_GRANULARITY_WORD:
            unit = Granularity::Word;
            break;
        case ATK_TEXT_GRANULARITY_SENTENCE:
            unit = Granularity::Sentence;
            break;
        case ATK_TEXT_GRANULARITY_LINE:
            unit = Granularity::Line;
            break;
        case ATK_TEXT_GRANULARITY_PARAGRAPH:
            unit = Granularity::Paragraph;
            break;
    }
    const Node* self = AsNode(ATK_OBJECT(text));
    // Lines follow the program's wrapped line starts when it gave them. Otherwise, and for every
    // other unit, the text is decoded anew and split at characters, spaces or line feeds.
    const Segment segment =
        unit == Granularity::Line && self->LineStarts
            ? LineAt(reinterpret_cast<const int*>(self->LineStarts->data),
                     static_cast<int>(self->LineStarts->len), CharacterCount(text), offset)
            : SegmentAt(DecodeUtf8(TextOf(text)), offset, unit);
    *start = segment.Start;
    *end = segment.End;
    // The segment already lies within the text, so Slice returns exactly it.
    return Slice(text, segment.Start, segment.End);
}

// The older form of the same question, by boundary.
gchar* TextAt(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
    AtkTextGranularity granularity = ATK_TEXT_GRANULARITY_CHAR;
    // The START and END variants map to the same unit, so both give the same segment; other
    // boundaries fall back to characters.
    switch (boundary) {
        case ATK_TEXT_BOUNDARY_CHAR:
            granularity = ATK_TEXT_GRANULARITY_CHAR;
            break;
        case ATK_TEXT_BOUNDARY_WORD_START:
        case ATK_TEXT_BOUNDARY_WORD_END:
            granularity = ATK_TEXT_GRANULARITY_WORD;
            break;
        case ATK_TEXT_BOUNDARY_SENTENCE_START:
        case ATK_TEXT_BOUNDARY_SENTENCE_END:
            granularity = ATK_TEXT_GRANULARITY_SENTENCE;
            break;
        case ATK_TEXT_BOUNDARY_LINE_START:
        case ATK_TEXT_BOUNDARY_LINE_END:
            granularity = ATK_TEXT_GRANULARITY_LINE;
            break;
    }
    return StringAt(text, offset, granularity, start, end);
}

gint NoSelections(AtkText*) { return 0; }

// Where characters are on the screen, as the program shows them.
void RangeExtents(AtkText* text, gint start, gint end, AtkCoordType coords, AtkTextRectangle* rect)
{
    AtkObject* object = ATK_OBJECT(text);
    const Node* self = AsNode(object);
    // All four values stay -1 when the node is gone or the program has no box; the offsets reach
    // the host unclamped.
    DivA11yRect box{-1, -1, -1, -1};
    if (!self->Gone && Host->text_extents(self->Id, start, end, &box))
        box = InCoordinates(object, box, coords);
    *rect = {box.x, box.y, box.width, box.height};
}

void CharacterExtents(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height,
                      AtkCoordType coords)
{
    AtkTextRectangle rect{};
    // A single character is the range from offset to offset + 1, and null out-pointers are skipped
    // below.
    RangeExtents(text, offset, offset + 1, coords, &rect);
    if (x) *x = rect.x;
    if (y) *y = rect.y;
    if (width) *width = rect.width;
    if (height) *height = rect.height;
}

void InitText(AtkTextIface* iface)
{
    iface->get_text = GetText;
    iface->get_character_count = CharacterCount;
    iface->get_character_at_offset = CharacterAt;
    iface->get_caret_offset = CaretOffset;
    iface->get_string_at_offset = StringAt;
    iface->get_text_at_offset = TextAt;
    iface->get_n_selections = NoSelections;
    iface->get_character_extents = CharacterExtents;
    // Caret and selection setters are left unset, which matches the constant caret and the empty
    // selection list.
    iface->get_range_extents = RangeExtents;
}

NodeInterface ActionInterface()
{
    return {ATK_TYPE_ACTION, InterfaceInit<AtkActionIface, InitAction>};
}

NodeInterface TextInterface() { return {ATK_TYPE_TEXT, InterfaceInit<AtkTextIface, InitText>}; }

}  // namespace

GType ComponentNodeType(int Role)
{
    // Windows and controls: typed apart so that each shows only its interfaces.
    static const GType window =
        NewNodeType("Window", NodeType(), {ComponentInterface(), {ATK_TYPE_WINDOW, nullptr}});
    static const GType button =
        NewNodeType("Button", NodeType(), {ComponentInterface(), ActionInterface()});
    static const GType label =
        NewNodeType("Label", NodeType(), {ComponentInterface(), TextInterface()});
    // Link derives from label, so it inherits Component and Text and adds only Action.
    static const GType link = NewNodeType("Link", label, {ActionInterface()});
    switch (Role) {
        case DIV_A11Y_FRAME:
        case DIV_A11Y_DIALOG:
        case DIV_A11Y_ALERT:
            return window;
        case DIV_A11Y_PUSH_BUTTON:
            return button;
        case DIV_A11Y_LINK:
            return link;
        // Any other role, the label role included, gets the label type.
        default:
            return label;
    }
}

}  // namespace divirozovo::a11y
