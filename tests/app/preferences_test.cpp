#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/consent.h"
#include "platform/preferences.h"
#include "platform/service_settings.h"
#include "temp_dir.h"

TEST(Consent, AbsentUntilAnsweredThenKeptAcrossRuns) {
  TempDir dir;
  {
    quorvik::Preferences prefs(dir.path());
    EXPECT_EQ(quorvik::readConsent(prefs), std::nullopt);
    EXPECT_FALSE(quorvik::personalisedAds(quorvik::readConsent(prefs)));
    ASSERT_TRUE(quorvik::writeConsent(prefs, true));
    EXPECT_EQ(quorvik::readConsent(prefs), true);
    EXPECT_TRUE(quorvik::personalisedAds(quorvik::readConsent(prefs)));
  }
  quorvik::Preferences again(dir.path());
  EXPECT_EQ(quorvik::readConsent(again), true);
  ASSERT_TRUE(quorvik::writeConsent(again, false));
  EXPECT_EQ(quorvik::readConsent(again), false);
  EXPECT_FALSE(quorvik::personalisedAds(false));
}

TEST(Consent, DamagedOrForeignFileReadsAbsentAndIsRepairedByAnAnswer) {
  TempDir dir;
  quorvik::Preferences prefs(dir.path());
  for (const char* text : {"", "not json", "[true]", "{\"gdpr_result\": \"true\"}", "{\"gdpr_result\": 1}"}) {
    dir.put("app.prefs.json", text);
    EXPECT_EQ(quorvik::readConsent(prefs), std::nullopt) << text;
  }
  ASSERT_TRUE(quorvik::writeConsent(prefs, false));
  EXPECT_EQ(quorvik::readConsent(prefs), false);
}

TEST(Preferences, WriteKeepsOtherNamesAndCategoriesStaySeparate) {
  TempDir dir;
  quorvik::Preferences prefs(dir.path());
  ASSERT_TRUE(prefs.write("app", {{"a", true}}));
  ASSERT_TRUE(prefs.write("app", {{"b", false}}));
  ASSERT_TRUE(prefs.write("other", {{"a", false}}));
  EXPECT_EQ(prefs.readBool("app", "a"), true);
  EXPECT_EQ(prefs.readBool("app", "b"), false);
  EXPECT_EQ(prefs.readBool("other", "a"), false);
  EXPECT_FALSE(prefs.write("../app", {{"a", true}}));
  EXPECT_EQ(prefs.readBool("../app", "a"), std::nullopt);
}

TEST(ServiceSettings, FirstRunWritesDefaultsLaterRunsReadTheFile) {
  TempDir dir;
  auto first = quorvik::loadServiceSettings(dir.path());
  ASSERT_TRUE(first);
  const auto defaults = quorvik::defaultServiceSettings();
  EXPECT_EQ(first->advertisingAppKey, defaults.advertisingAppKey);
  EXPECT_TRUE(quorvik::isAdvertisingAppKey(first->advertisingAppKey));
  EXPECT_TRUE(quorvik::isSurveyApiKey(first->surveyApiKey));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "services.json"));

  auto j = nlohmann::json::parse(dir.get("services.json"));
  j["advertisingAppKey"] = std::string(48, 'a');
  j["sponsorAddress"] = "https://sponsor.example.org/x";
  dir.put("services.json", j.dump());
  auto second = quorvik::loadServiceSettings(dir.path());
  ASSERT_TRUE(second);
  EXPECT_EQ(second->advertisingAppKey, std::string(48, 'a'));
  EXPECT_EQ(second->sponsorAddress, "https://sponsor.example.org/x");
  EXPECT_EQ(second->storePage(second->gamePackage),
            defaults.storeAddress + "/store/apps/details?id=" + defaults.gamePackage);
}

TEST(ServiceSettings, MalformedFieldsTakeDefaultsWithoutPrintingTheKey) {
  TempDir dir;
  const std::string badKey = "SECRET-not-hex-0123456789012345678901234567890123";
  nlohmann::json j = {{"advertisingAppKey", badKey},
                      {"surveyApiKey", 42},
                      {"privacyAddress", "file:///etc/passwd"},
                      {"socialPageAddress", "https://x.example.com/a b"},
                      {"probeHost", "example.com; rm -rf /"}};
  dir.put("services.json", j.dump());
  testing::internal::CaptureStderr();
  auto s = quorvik::loadServiceSettings(dir.path());
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(s);
  const auto d = quorvik::defaultServiceSettings();
  EXPECT_EQ(s->advertisingAppKey, d.advertisingAppKey);
  EXPECT_EQ(s->surveyApiKey, d.surveyApiKey);
  EXPECT_EQ(s->privacyAddress, d.privacyAddress);
  EXPECT_EQ(s->socialPageAddress, d.socialPageAddress);
  EXPECT_EQ(s->probeHost, d.probeHost);
  EXPECT_NE(err.find("advertisingAppKey"), std::string::npos);
  EXPECT_EQ(err.find(badKey), std::string::npos);

  // A file that is not JSON stays for the player to mend.
  dir.put("services.json", "{oops");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(quorvik::loadServiceSettings(dir.path()));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(dir.get("services.json"), "{oops");
}

TEST(ServiceSettings, KeyForms) {
  EXPECT_TRUE(quorvik::isSurveyApiKey("af4f0a88-c47f-4dec-86b2-ac20c4f13b79"));
  EXPECT_FALSE(quorvik::isSurveyApiKey("AF4F0A88-c47f-4dec-86b2-ac20c4f13b79"));
  EXPECT_FALSE(quorvik::isSurveyApiKey("af4f0a88c-47f-4dec-86b2-ac20c4f13b79"));
  EXPECT_FALSE(quorvik::isAdvertisingAppKey(std::string(47, 'a')));
  EXPECT_FALSE(quorvik::isAdvertisingAppKey(std::string(48, 'g')));
}
