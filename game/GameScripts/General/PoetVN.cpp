/*
 * Builds every quotation as finished rich text when the object is created, then shows one of them
 * picked at random. Awake reads the rows through LocaleHelper, splits each into lines and passes
 * them to Layout; Start only draws from the filled list, so it depends on Awake having run.
 */
#include "GameScripts/General/PoetVN.h"

#include "GameScripts/TesmarGames.LanguageSystem/LocaleHelper.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"

namespace {

const bool registered = engine::RegisterType<PoetVN>("PoetVN", [](engine::TypeBuilder<PoetVN>& t) {
    t.Base<engine::Behaviour>();
    t.Field("txtPoet", &PoetVN::txtPoet);
});

const std::string CRLF = "\r\n";
const std::string LINE_INDENT(8, ' ');
const std::string ATTRIBUTION_INDENT(24, ' ');

// Both LF and CR LF endings work, because CR is dropped: "a\r\nb" gives "a" and "b". The last line
// is pushed even when empty, so an empty text still yields one line and Layout always has a place
// for both quote marks.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

} // namespace

std::string PoetVN::LinesKey(int index) {
    return "poet_" + std::to_string(index + 1);
}
std::string PoetVN::AttributionKey(int index) {
    return LinesKey(index) + "_by";
}

std::string PoetVN::Layout(const std::vector<std::string>& lines, const std::string& attribution, int size) {
    std::string out = CRLF;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += CRLF;
        out += LINE_INDENT;
        // The opening mark goes on the first line and the closing one on the last; a single line
        // gets both.
        if (i == 0) out += "\u201C";
        out += lines[i];
        if (i + 1 == lines.size()) out += "\u201D";
    }
    out += CRLF + ATTRIBUTION_INDENT + "<color=" + ATTRIBUTION_COLOR + "><size=" + std::to_string(size) +
           ">(" + attribution + ")</size></color>";
    out += CRLF + LINE_INDENT;
    return out;
}

void PoetVN::Awake() {
    // Cleared first so that a repeated call cannot double the list.
    lstPoet.clear();
    for (int i = 0; i < POET_COUNT; ++i)
        lstPoet.push_back(Layout(SplitLines(LocaleHelper::GetLocale(TABLE, LinesKey(i))),
                                 LocaleHelper::GetLocale(TABLE, AttributionKey(i)), AttributionSize(i)));
}

void PoetVN::Start() {
    if (!txtPoet || lstPoet.empty()) return;
    txtPoet->SetText(
        lstPoet[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(lstPoet.size())))]);
}
