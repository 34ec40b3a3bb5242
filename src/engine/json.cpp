#include "engine/json.h"

#include <charconv>

namespace engine::json {

std::optional<nlohmann::json> decode(std::string_view text) {
  auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

std::optional<nlohmann::json> decodeObject(std::string_view text) {
  auto j = decode(text);
  if (!j || !j->is_object()) return std::nullopt;
  return j;
}

std::string encode(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

long long getInt(const nlohmann::json& object, const std::string& key, long long fallback) {
  if (!object.is_object()) return fallback;
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (it->is_number_integer()) return it->get<long long>();
  if (it->is_number_float()) {
    double d = it->get<double>();
    if (d >= -9.0e18 && d <= 9.0e18 && d == (double)(long long)d) return (long long)d;
    return fallback;
  }
  if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc() && p == s.data() + s.size() && !s.empty()) return v;
  }
  return fallback;
}

}  // namespace engine::json
