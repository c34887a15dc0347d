#pragma once
// One of twelve historical quotations on the loading screen, drawn at random at the first frame.
// The quotations and their attributions are rows of the "Menu" table (poet_N, poet_N_by,
// N = 1..12), laid out here as rich text: quoted, indented lines, then the attribution in amber.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

class PoetVN : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Text> txtPoet;
    // The laid-out quotations, filled at creation in the selected language.
    std::vector<std::string> lstPoet;

    static constexpr int POET_COUNT = 12;
    static constexpr const char* TABLE = "Menu";
    static constexpr const char* ATTRIBUTION_COLOR = "#985A00";

    // Row keys of quotation `index` (0-based).
    static std::string LinesKey(int index);
    static std::string AttributionKey(int index);
    // The attribution's text size: smaller for the last three, whose titles run longer.
    static int AttributionSize(int index) { return index >= 9 ? 45 : 55; }
    // CR LF, the lines indented by 8 spaces inside typographic quotes, the attribution on its own
    // line indented by 24, in parentheses, coloured and sized, then CR LF and 8 spaces.
    static std::string Layout(const std::vector<std::string>& lines, const std::string& attribution,
                              int size);

    void Awake() override;
    void Start() override;
};
