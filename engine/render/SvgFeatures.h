#pragma once
// What the SVG rasteriser draws, and a check of a document against it. The rasteriser passes over
// what it does not know without a word (a clip path, a filter, text, a colour name it lacks), so a
// sprite using it draws wrong; SvgFeatures.cpp holds the one list, sprites that break it are
// logged when they load, and every shipped SVG is checked by tests/assets.
#include <string>
#include <string_view>
#include <vector>

namespace engine::svg {

struct FeatureProblem {
    int line = 0;          // 1-based, in the document
    std::string element;   // the element's name ("!--" for a comment)
    std::string attribute; // empty when the element itself is the problem
    std::string why;
};

// Every use of something the rasteriser does not draw, in document order. Inside an element that
// is not drawn at all its content is not looked at.
std::vector<FeatureProblem> CheckFeatures(std::string_view document);

// "line 3: <rect clip-path>: clipping is not drawn".
std::string Describe(const FeatureProblem& problem);

} // namespace engine::svg
