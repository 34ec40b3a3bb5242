#pragma once
// JSON of flat objects; nothing here throws on bad input.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::json {

// nullopt for text that is not JSON.
std::optional<nlohmann::json> decode(std::string_view text);
// nullopt unless the text is a JSON object.
std::optional<nlohmann::json> decodeObject(std::string_view text);
// Invalid UTF-8 in strings is replaced, never thrown about.
std::string encode(const nlohmann::json& value);
// A member as an integer (numbers, or strings holding a decimal integer); fallback otherwise.
long long getInt(const nlohmann::json& object, const std::string& key, long long fallback);

}  // namespace engine::json
