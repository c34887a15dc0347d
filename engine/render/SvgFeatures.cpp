/*
 * Scans SVG text once from front to back and reports whatever falls outside tables of accepted
 * elements, attributes and values. CheckFeatures moves from one '<' to the next, steps over
 * comments, CDATA and declarations, and has ReadTag split the other tags; the attributes of an
 * accepted element then pass through Checker, which tests the name first and the value second.
 * Checker holds the state the scan shares: the problems, the current line and the gradient ids met
 * so far. Ids are collected as tags go by, so a reference counts only once its gradient has been
 * read. A problem does not stop the scan, except a tag whose end cannot be found.
 */
#include "engine/render/SvgFeatures.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace engine::svg {
namespace {

using Names = std::vector<std::string_view>;

// The rasteriser's list. Painting properties are read on every drawn element and the groups
// around it, as attributes or in style="".
const Names PAINTING = {"fill",
                        "fill-opacity",
                        "fill-rule",
                        "stroke",
                        "stroke-width",
                        "stroke-opacity",
                        "stroke-linecap",
                        "stroke-linejoin",
                        "stroke-miterlimit",
                        "stroke-dasharray",
                        "stroke-dashoffset",
                        "opacity",
                        "transform",
                        "display"};
// The properties accepted inside style="" on a <stop>; Style uses this list there in place of
// PAINTING.
const Names STOP_PROPERTIES = {"offset", "stop-color", "stop-opacity"};

// One accepted element. The views point at string literals, so they stay valid for the whole run.
struct Element {
    std::string_view name;
    bool painted; // takes the painting properties and style=""
    // Accepted besides the painting properties and id; id is accepted on every element and so is
    // not listed.
    Names own;
};

// A row also decides whether children are examined: the content of an element without a row is
// passed over. <stop> lists style itself because setting painted would let in fill, stroke and the
// rest as well.
const Element ELEMENTS[] = {
    {"svg", true, {"width", "height", "viewBox", "preserveAspectRatio", "xmlns", "xmlns:xlink", "version"}},
    {"g", true, {}},
    {"defs", false, {}},
    {"path", true, {"d"}},
    {"rect", true, {"x", "y", "width", "height", "rx", "ry"}},
    {"circle", true, {"cx", "cy", "r"}},
    {"ellipse", true, {"cx", "cy", "rx", "ry"}},
    {"line", true, {"x1", "y1", "x2", "y2"}},
    {"polyline", true, {"points"}},
    {"polygon", true, {"points"}},
    {"linearGradient",
     false,
     {"x1", "y1", "x2", "y2", "gradientUnits", "gradientTransform", "spreadMethod", "xlink:href"}},
    {"radialGradient",
     false,
     {"cx", "cy", "r", "gradientUnits", "gradientTransform", "spreadMethod", "xlink:href"}},
    {"stop", false, {"offset", "stop-color", "stop-opacity", "style"}},
    {"title", false, {}},
    {"desc", false, {}},
};

// Why the common ones are missing; anything else unknown gets a plain "not drawn".
struct Reason {
    std::string_view name, why;
};
// Consulted only after ELEMENTS had no match, so a name moved into that table no longer needs its
// row here.
const Reason ELEMENT_REASONS[] = {
    {"clipPath", "clipping is not drawn: cut the shapes themselves"},
    {"mask", "masks are not drawn"},
    {"filter", "filters are not drawn"},
    {"text", "text is not drawn: draw the letters as paths"},
    {"tspan", "text is not drawn: draw the letters as paths"},
    {"textPath", "text is not drawn: draw the letters as paths"},
    {"image", "embedded or linked images are not drawn"},
    {"use", "<use> is not drawn: repeat the shapes"},
    {"symbol", "symbols are not drawn: repeat the shapes"},
    {"pattern", "patterns are not drawn"},
    {"marker", "markers are not drawn"},
    {"style", "style sheets are not read: give the properties on the elements"},
    {"foreignObject", "foreign content is not drawn"},
};
// Serves both attributes and style="" declarations, and only for names that were already turned
// down.
const Reason ATTRIBUTE_REASONS[] = {
    {"clip-path", "clipping is not drawn: cut the shapes themselves"},
    {"mask", "masks are not drawn"},
    {"filter", "filters are not drawn"},
    {"class", "style sheets are not read: give the properties on the element"},
    {"visibility", "not read: use display=\"none\""},
    {"href", "only xlink:href is read"},
    {"fx", "the focal point is not drawn: the gradient stays centred"},
    {"fy", "the focal point is not drawn: the gradient stays centred"},
    {"marker-start", "markers are not drawn"},
    {"marker-mid", "markers are not drawn"},
    {"marker-end", "markers are not drawn"},
    {"paint-order", "strokes are always drawn over fills"},
};

// An empty result means there is no row and makes the caller use its general wording, so a row's
// reason must not be empty.
template <size_t N> std::string_view Find(const Reason (&table)[N], std::string_view name) {
    for (const Reason& r : table)
        if (r.name == name) return r.why;
    return {};
}

// Exact and case-sensitive: "viewbox" does not match "viewBox".
bool Contains(const Names& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Returns a view into the same text, empty when it is all blanks. The casts matter because isspace
// is undefined for negative values, which a plain char can hold for non-ASCII bytes.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// True for an empty string too, so callers must check the length as well.
bool IsHex(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

struct Checker {
    std::vector<FeatureProblem> problems;
    // The transparent comparator lets contains() take a string_view without building a string.
    std::set<std::string, std::less<>> gradients; // ids defined so far: a use resolves them at once
    // Moved on by CheckFeatures as it scans. While a tag is checked it stays at the tag's '<', so
    // a problem in a tag spread over several lines carries the line the tag starts on.
    int line = 1;

    // Copies the names, because the views may point into a Tag that lives for one pass of the scan
    // only.
    void Add(std::string_view element, std::string_view attribute, std::string why) {
        problems.push_back({line, std::string(element), std::string(attribute), std::move(why)});
    }

    // "" when the rasteriser draws the colour as given.
    std::string Paint(std::string_view v, bool urls) const {
        v = Trim(v);
        if (v == "none") return {};
        if (v.starts_with('#')) {
            // "#fff" has 3 digits and passes, "#ff000080" has 8 and gets the alpha message, and
            // "#ff" or a bare "#" is no colour.
            const std::string_view digits = v.substr(1);
            if (IsHex(digits) && (digits.size() == 3 || digits.size() == 6)) return {};
            if (IsHex(digits) && (digits.size() == 4 || digits.size() == 8))
                return "the colour's alpha is not drawn: give an opacity property";
            return "not a colour";
        }
        // Only the form is tested; the numbers between the brackets are not examined.
        if (v.starts_with("rgb(") && v.ends_with(')')) return {};
        if (v.starts_with("url(")) {
            // Value passes false for stop-color, where a gradient reference makes no sense.
            if (!urls) return "not a colour";
            if (!v.starts_with("url(#") || !v.ends_with(')'))
                return "only url(#id) of a gradient in the same file is drawn";
            // Drops the 5 characters of "url(#" and the closing bracket, 6 in all: "url(#a)" is 7
            // long, which leaves 1 character, "a". The test above guarantees at least 6, so the
            // length cannot wrap below zero.
            if (!gradients.contains(v.substr(5, v.size() - 6)))
                return "url(#id) must name a gradient defined before it";
            return {};
        }
        return "only #rgb, #rrggbb and rgb() colours are drawn as given (a name may draw grey)";
    }

    // Walks the list one name(...) at a time and checks the names and brackets, not the arguments.
    // An empty value is accepted.
    std::string Transform(std::string_view v) const {
        static const Names FUNCTIONS = {"matrix", "translate", "scale", "rotate", "skewX", "skewY"};
        for (size_t at = 0; at < v.size();) {
            const size_t open = v.find('(', at);
            if (open == std::string_view::npos) break;
            std::string_view name = Trim(v.substr(at, open - at));
            // After the first function of "scale(2), rotate(9)" the next name is read as ",
            // rotate", so the separating comma has to go before the lookup.
            while (!name.empty() && name.front() == ',')
                name = Trim(name.substr(1));
            if (!Contains(FUNCTIONS, name)) return "the transform " + std::string(name) + "() is not drawn";
            const size_t close = v.find(')', open);
            if (close == std::string_view::npos) return "a transform without ')'";
            at = close + 1;
        }
        return {};
    }

    // Builds the message from the same list it tests against, so the two cannot drift apart.
    static std::string OneOf(std::string_view v, const Names& allowed) {
        if (Contains(allowed, Trim(v))) return {};
        std::string list;
        for (std::string_view a : allowed)
            list += (list.empty() ? "" : ", ") + std::string(a);
        return "only " + list + " are drawn";
    }

    // What is wrong with an attribute's value, "" when nothing.
    std::string Value(std::string_view element, std::string_view name, std::string_view v) const {
        // Comes before the tests by name, since those would otherwise judge the undecoded text.
        if (v.find('&') != std::string_view::npos) return "character references are not decoded";
        if (name == "fill" || name == "stroke") return Paint(v, true);
        if (name == "stop-color") return Paint(v, false);
        if (name == "transform" || name == "gradientTransform") return Transform(v);
        // Applies whatever the value is, and to style="" as well, since Style also comes through
        // here. On other elements opacity falls through and is accepted.
        if (name == "opacity" && element == "g")
            return "a group's opacity is not drawn as one layer (and a shape's own replaces it): give it "
                   "to the shapes";
        if (name == "spreadMethod") return OneOf(v, {"pad"});
        if (name == "gradientUnits") return OneOf(v, {"userSpaceOnUse", "objectBoundingBox"});
        if (name == "display") return OneOf(v, {"inline", "none"});
        if (name == "fill-rule") return OneOf(v, {"nonzero", "evenodd"});
        if (name == "stroke-linecap") return OneOf(v, {"butt", "round", "square"});
        if (name == "stroke-linejoin") return OneOf(v, {"miter", "round", "bevel"});
        // The '#' test must come first: it keeps substr(1) from throwing on an empty value.
        if (name == "xlink:href" && (!v.starts_with('#') || !gradients.contains(v.substr(1))))
            return "must name a gradient defined before it";
        // Names without a rule above, such as width, d or points, are accepted with whatever value
        // they have.
        return {};
    }

    // Reports at most one problem for a plain attribute, while style="" can give one for each
    // declaration.
    void Attribute(const Element& e, std::string_view name, std::string_view value) {
        const bool known = name == "id" || Contains(e.own, name) ||
                           (e.painted && (name == "style" || Contains(PAINTING, name)));
        if (!known) {
            const std::string_view why = Find(ATTRIBUTE_REASONS, name);
            Add(e.name, name, why.empty() ? "not read by the rasteriser" : std::string(why));
            return;
        }
        if (name == "style") {
            Style(e, value);
            return;
        }
        if (std::string why = Value(e.name, name, value); !why.empty()) Add(e.name, name, std::move(why));
    }

    // Splits the text at ';' and puts each declaration through the same Value test as an
    // attribute, with "in style: " before the reason.
    void Style(const Element& e, std::string_view style) {
        const Names& properties = e.name == "stop" ? STOP_PROPERTIES : PAINTING;
        // The position may equal the size: "fill:none;" is 10 long, so a second pass starts at 10,
        // finds an empty declaration and sets the position to 11, which ends the loop.
        for (size_t at = 0; at <= style.size();) {
            size_t end = style.find(';', at);
            if (end == std::string_view::npos) end = style.size();
            const std::string_view declaration = Trim(style.substr(at, end - at));
            at = end + 1;
            if (declaration.empty()) continue;
            const size_t colon = declaration.find(':');
            // Without a colon, substr runs to the end, so the whole declaration becomes the name
            // and the value stays empty.
            const std::string_view name = Trim(declaration.substr(0, colon));
            const std::string_view value =
                colon == std::string_view::npos ? std::string_view() : Trim(declaration.substr(colon + 1));
            if (!Contains(properties, name)) {
                const std::string_view why = Find(ATTRIBUTE_REASONS, name);
                Add(e.name, name,
                    "in style: " +
                        (why.empty() ? std::string("not read by the rasteriser") : std::string(why)));
            } else if (std::string why = Value(e.name, name, value); !why.empty()) {
                Add(e.name, name, "in style: " + why);
            }
        }
    }
};

// Owns copies of its text. Attributes keep their order in the document, and repeated names are all
// kept.
struct Tag {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    bool closing = false, selfClosing = false;
    bool quotedGreater = false; // a '>' inside a value: the rasteriser ends the tag there
};

// The tag starting at doc[at] == '<'; returns the index past its '>', or npos.
size_t ReadTag(std::string_view doc, size_t at, Tag& tag) {
    size_t i = at + 1;
    auto space = [&] {
        while (i < doc.size() && std::isspace(static_cast<unsigned char>(doc[i])))
            ++i;
    };
    if (i < doc.size() && doc[i] == '/') {
        tag.closing = true;
        ++i;
    }
    // Stopping at '/' makes "<g/>" give the name "g". The name is stored before anything can fail,
    // so the caller can still report it when npos comes back.
    const size_t nameStart = i;
    while (i < doc.size() && !std::isspace(static_cast<unsigned char>(doc[i])) && doc[i] != '>' &&
           doc[i] != '/')
        ++i;
    tag.name = std::string(doc.substr(nameStart, i - nameStart));
    for (;;) {
        space();
        if (i >= doc.size()) return std::string_view::npos;
        if (doc[i] == '>') return i + 1;
        if (doc[i] == '/') {
            tag.selfClosing = true;
            ++i;
            continue;
        }
        const size_t attrStart = i;
        while (i < doc.size() && !std::isspace(static_cast<unsigned char>(doc[i])) && doc[i] != '=' &&
               doc[i] != '>')
            ++i;
        std::string name(doc.substr(attrStart, i - attrStart));
        space();
        // A name without '=' is kept with an empty value. If the text ended here, the next pass
        // returns npos.
        if (i >= doc.size() || doc[i] != '=') {
            tag.attributes.emplace_back(std::move(name), std::string());
            continue;
        }
        ++i;
        space();
        // An unquoted value is given up on in the same way as a tag that never ends.
        if (i >= doc.size() || (doc[i] != '"' && doc[i] != '\'')) return std::string_view::npos;
        const char quote = doc[i++];
        const size_t end = doc.find(quote, i);
        if (end == std::string_view::npos) return std::string_view::npos;
        const std::string_view value = doc.substr(i, end - i);
        // The search for the closing quote runs past a '>', so this scan finds the real end of the
        // tag and only notes the difference.
        if (value.find('>') != std::string_view::npos) tag.quotedGreater = true;
        tag.attributes.emplace_back(std::move(name), std::string(value));
        i = end + 1;
    }
}

} // namespace

std::vector<FeatureProblem> CheckFeatures(std::string_view doc) {
    Checker c;
    // Closing tags pop the last entry without comparing names; what counts is whether anything is
    // still open.
    std::vector<std::string> open; // element names from the root down
    int undrawn = 0;               // depth inside an element that is not drawn at all
    bool rootSeen = false;
    size_t i = 0;
    // The one way to move i: it counts the newlines it passes, so each is counted once. The target
    // must not lie before i.
    auto advance = [&](size_t to) {
        to = std::min(to, doc.size());
        c.line += static_cast<int>(std::count(doc.begin() + static_cast<std::ptrdiff_t>(i),
                                              doc.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
        i = to;
    };
    // A missing terminator gives the end of the document, which ends the scan.
    auto skipPast = [&](std::string_view end) {
        const size_t at = doc.find(end, i);
        return at == std::string_view::npos ? doc.size() : at + end.size();
    };
    // Text between tags is skipped without being checked.
    for (size_t lt; (lt = doc.find('<', i)) != std::string_view::npos;) {
        advance(lt);
        const std::string_view rest = doc.substr(i);
        if (rest.starts_with("<!--")) {
            // Starts after the opener so that its own dashes cannot be taken for part of the
            // closer.
            const size_t close = doc.find("-->", i + 4);
            const size_t end = close == std::string_view::npos ? doc.size() : close + 3;
            // Unlike the CDATA report below, this one is also made inside an element that is not
            // drawn.
            if (doc.substr(i + 4, std::min(close, doc.size()) - (i + 4)).find_first_of("<>") !=
                std::string_view::npos)
                c.Add("!--", "", "a comment holding '<' or '>' is read as markup");
            advance(end);
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            if (undrawn == 0) c.Add("![CDATA[", "", "CDATA sections are not read");
            advance(skipPast("]]>"));
            continue;
        }
        if (rest.starts_with("<?")) {
            advance(skipPast("?>"));
            continue;
        }
        // Must follow the comment and CDATA tests, whose openers begin with the same two
        // characters.
        if (rest.starts_with("<!")) {
            const size_t end = skipPast(">");
            if (doc.substr(i, end - i).find('[') != std::string_view::npos)
                c.Add("!DOCTYPE", "", "a DOCTYPE's declarations (entities) are not read");
            advance(end);
            continue;
        }
        Tag tag;
        const size_t end = ReadTag(doc, i, tag);
        if (end == std::string_view::npos) {
            c.Add(tag.name, "", "the tag is not closed");
            // Without an end there is no place to resume from.
            break;
        }
        if (tag.closing) {
            if (!open.empty()) {
                // Inside an undrawn element every open tag raised the count, so each closing tag
                // lowers it: <text><tspan></tspan></text> gives 1, 2, 1, 0, and checking resumes
                // after it.
                if (undrawn > 0) --undrawn;
                open.pop_back();
            }
            advance(end);
            continue;
        }
        const bool root = !rootSeen;
        rootSeen = true;
        bool drawn = true;
        if (undrawn > 0) {
            drawn = false; // inside one already reported
        } else if (root && tag.name != "svg") {
            // Drawn stays true here, so the children of a wrong root are still checked, though its
            // own attributes are not.
            c.Add(tag.name, "", "the document's root must be <svg>");
        } else if (!root && tag.name == "svg") {
            c.Add("svg", "", "a nested <svg> is not drawn in a viewport of its own");
            drawn = false;
        } else {
            const Element* e = nullptr;
            for (const Element& candidate : ELEMENTS)
                if (candidate.name == tag.name) e = &candidate;
            if (!e) {
                const std::string_view why = Find(ELEMENT_REASONS, tag.name);
                c.Add(tag.name, "", why.empty() ? "not an element the rasteriser draws" : std::string(why));
                drawn = false;
            } else {
                if (tag.quotedGreater) c.Add(tag.name, "", "a '>' inside a value ends the tag early");
                for (const auto& [name, value] : tag.attributes)
                    c.Attribute(*e, name, value);
                // Runs after the attributes were checked, so a gradient whose xlink:href names
                // itself is reported.
                if (tag.name == "linearGradient" || tag.name == "radialGradient")
                    for (const auto& [name, value] : tag.attributes)
                        if (name == "id") c.gradients.insert(value);
                if (root) {
                    auto has = [&](std::string_view n) {
                        return std::any_of(tag.attributes.begin(), tag.attributes.end(),
                                           [&](const auto& a) { return a.first == n; });
                    };
                    // Only presence counts: a viewBox alone is enough, a width alone is not.
                    if (!has("viewBox") && !(has("width") && has("height")))
                        c.Add("svg", "", "the root needs a width and a height, or a viewBox");
                }
            }
        }
        // A self-closing tag has no closing tag to undo these steps, so it must leave both counts
        // alone.
        if (!tag.selfClosing) {
            open.push_back(tag.name);
            if (!drawn) ++undrawn;
        }
        advance(end);
    }
    if (!rootSeen) c.Add("svg", "", "no <svg> element");
    // A member is not moved implicitly on return; without std::move the list would be copied.
    return std::move(c.problems);
}

std::string Describe(const FeatureProblem& p) {
    std::string out = "line " + std::to_string(p.line) + ": <" + p.element;
    if (!p.attribute.empty()) out += " " + p.attribute;
    return out + ">: " + p.why;
}

} // namespace engine::svg
