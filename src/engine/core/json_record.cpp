#include "engine/core/json_record.h"

namespace engine::json {

int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                deepest = std::max(deepest, ++depth);
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return deepest;
}

Result<Json> ParseDocument(std::string_view text, const Limits& limits) {
    if (text.size() > limits.maxBytes) {
        return Result<Json>::Fail("the document is larger than " + std::to_string(limits.maxBytes) +
                                  " bytes");
    }
    if (NestingDepth(text) > limits.maxDepth) {
        return Result<Json>::Fail("the document is nested deeper than " +
                                  std::to_string(limits.maxDepth) + " levels");
    }
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return Result<Json>::Fail("the text is not valid JSON");
    return doc;
}

}  // namespace engine::json
