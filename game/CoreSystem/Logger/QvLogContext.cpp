#include "CoreSystem/Logger/QvLogContext.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace {
// The object a record is about, so a log line can be traced back to the scene.
std::string Describe(const engine::Object* context) {
    if (auto* go = dynamic_cast<const engine::GameObject*>(context)) return " (" + go->name + ")";
    if (auto* c = dynamic_cast<const engine::Component*>(context)) return " (" + c->name() + ")";
    return {};
}
} // namespace

void QvLogContext::LogFormatTexts(engine::LogType logType, const engine::Object* context,
                                  std::string_view format, const std::vector<std::string>& args) {
    engine::Log::Dispatch(logType, engine::FormatIndexed(format, args) + Describe(context));
}

void QvLogContext::LogException(const std::exception& exception, const engine::Object* context) {
    engine::Log::Exception(std::string(exception.what()) + Describe(context));
}
