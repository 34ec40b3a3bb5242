#pragma once
#include <optional>

namespace quorvik {

class Preferences;

// Whether the player agreed to personalised advertising ("gdpr_result" in category "app"):
// true agreed, false refused, nothing when never asked.
std::optional<bool> readConsent(const Preferences& prefs);
// False when the answer could not be saved.
bool writeConsent(Preferences& prefs, bool agreed);
// What the advertising service is told: personalise only on an explicit yes.
inline bool personalisedAds(std::optional<bool> consent) { return consent.value_or(false); }

}  // namespace quorvik
