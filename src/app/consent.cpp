#include "app/consent.h"

#include "platform/preferences.h"

namespace quorvik {

namespace {
constexpr const char* kCategory = "app";
constexpr const char* kName = "gdpr_result";
}  // namespace

std::optional<bool> readConsent(const Preferences& prefs) { return prefs.readBool(kCategory, kName); }

bool writeConsent(Preferences& prefs, bool agreed) {
  return prefs.write(kCategory, {{kName, agreed}});
}

}  // namespace quorvik
