/*
 * Follows a text identity to the string a player sees. A forced language is used alone; otherwise
 * the device's language is tried first and then English, and when nothing fits the result is the
 * identity's own name plus an error in the log. The fixture loads the shipped data, and tests
 * rewrite single records in place before reading them back. JSON parsing is tested without an
 * engine, and the last test runs the shipped texts against the glyphs of both fonts.
 */
#include "template/services/text_info.h"

#include <nlohmann/json.hpp>

#include "../template_test.h"

#include <cstdlib>
#include <set>

using eng::SystemLanguage;
using tpl::EnumTextType;
using tpl::InfoText;

namespace {

/// The device's language is the locale's; each test sets it and puts the old one back.
class DeviceLocale {
 public:
  explicit DeviceLocale(const char* locale) {
    // The old value is copied before setenv runs, because the pointer from getenv may no longer
    // hold it afterwards.
    if (const char* old = std::getenv("LC_ALL")) old_ = old;
    ::setenv("LC_ALL", locale, 1);
  }
  ~DeviceLocale() {
    // An empty saved string stands for "was not set", so the variable is removed rather than set
    // to nothing.
    if (old_.empty()) ::unsetenv("LC_ALL");
    else ::setenv("LC_ALL", old_.c_str(), 1);
  }

 private:
  std::string old_;
};

class TextInfoTest : public TemplateTest {
 protected:
  void SetUp() override { Loaded(); }
  // Gives the loaded record itself, not a copy, so a changed translation list is also what
  // GetTextLocalizedFrom finds. The type must exist in the shipped data, since the pointer is
  // dereferenced unchecked.
  InfoText& Record(EnumTextType t) { return *core->CoreData->getInfoText(t); }
  // Force(false) still stores French, so the tests that then expect English also show that the
  // stored language is ignored while the switch is off.
  void Force(bool on, SystemLanguage lang = SystemLanguage::French) {
    core->GameOptions()->isForceLang = on;
    core->GameOptions()->languageForced = lang;
  }
};

TEST_F(TextInfoTest, EveryShippedIdentityHasEnglishAndFrenchAndPassesTheCheck) {
  eng::LogCapture log;
  for (auto& t : core->CoreData->allInfosText) {
    EXPECT_TRUE(t.CheckIntegrity());
    if (t.TypeText.IsNone()) continue;
    bool en = false, fr = false;
    for (const auto& l : t.allTextLocalised) {
      en |= l.Language == SystemLanguage::English && !l.textLocalised.empty();
      fr |= l.Language == SystemLanguage::French && !l.textLocalised.empty();
    }
    EXPECT_TRUE(en && fr) << t.TypeText.ToString();
  }
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(TextInfoTest, AForcedLanguageMissingGivesTheIdentityEvenWhenEnglishExists) {
  Force(true, SystemLanguage::French);
  // Reading the French text first shows that the lookup works before the list is replaced, so the
  // later failure can only come from the missing translation.
  EXPECT_EQ(Record(EnumTextType::MenuStats_Title).TextLocalized(), "Statistiques");
  Record(EnumTextType::MenuStats_Title).allTextLocalised = {{SystemLanguage::English, "Statistics"}};
  eng::LogCapture log;
  EXPECT_EQ(InfoText::GetTextLocalizedFrom(EnumTextType::MenuStats_Title), "[TypeOfText-Standard] MenuStats_Title");
  EXPECT_TRUE(log.Contains("[iText] DID NOT FOUND TEXT: [TypeOfText-Standard] MenuStats_Title"));
}

TEST_F(TextInfoTest, TheDeviceLanguageComesFirstThenEnglish) {
  Force(false);
  DeviceLocale german("de_DE.UTF-8");
  InfoText& title = Record(EnumTextType::MenuStats_Title);
  EXPECT_EQ(title.TextLocalized(), "Statistics") << "only English and French: English";
  // English has already been picked once here. Adding German afterwards shows that the choice is
  // made again at the next read.
  title.allTextLocalised.push_back({SystemLanguage::German, "Statistiken"});
  EXPECT_EQ(title.TextLocalized(), "Statistiken");
  EXPECT_EQ(title._txtByLang.Language, SystemLanguage::German);
  // The two locale guards nest: this one is destroyed first and puts German back, then the outer
  // one restores the value from before the test.
  DeviceLocale french("fr_FR.UTF-8");
  EXPECT_EQ(title.TextLocalized(), "Statistiques");
}

TEST_F(TextInfoTest, NoTranslationAtAllIsLoggedAndGivesTheIdentity) {
  Force(false);
  DeviceLocale german("de_DE.UTF-8");
  // French is neither the device's language nor the fallback, so having it does not help: German
  // and English are both tried and missing.
  Record(EnumTextType::RateUs_Rate).allTextLocalised = {{SystemLanguage::French, "Noter"}};
  eng::LogCapture log;
  EXPECT_EQ(Record(EnumTextType::RateUs_Rate).TextLocalized(), "[TypeOfText-Standard] RateUs_Rate");
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "[iText] DID NOT FOUND TEXT"), 1);
  EXPECT_FALSE(Record(EnumTextType::RateUs_Rate).CheckIntegrity());
  EXPECT_TRUE(log.Contains("[iText] CheckIntegrity no English found me: [TypeOfText-Standard] RateUs_Rate"));
}

TEST_F(TextInfoTest, HashXIsReplacedEverywhere) {
  Force(true, SystemLanguage::English);
  EXPECT_EQ(InfoText::GetTextLocalizedFrom(EnumTextType::GameStatName_Level, "12"), "Level 12");
  Force(true, SystemLanguage::French);
  EXPECT_EQ(InfoText::GetTextLocalizedFrom(EnumTextType::GameStatName_Level, "12"), "Niveau 12");
  Record(EnumTextType::Quest_Score).allTextLocalised = {{SystemLanguage::French, "#X sur #X"}};
  // The inserted text is skipped over. Scanning it again would find the #X inside #X1 and never
  // come to an end.
  EXPECT_EQ(InfoText::GetTextLocalizedFrom(EnumTextType::Quest_Score, "#X1"), "#X1 sur #X1")
      << "a replacement holding #X is not replaced again";
}

TEST(TextInfoRecord, ReadsItsTranslationsAndRefusesBadOnes) {
  eng::LogCapture log;
  auto j = nlohmann::json::parse(R"({"TypeText": "RateUs_Rate", "allTextLocalised": [
      {"Language": 10, "textLocalised": "Rate"}, {"Language": "fr", "textLocalised": "Noter"},
      {"Language": 14, "textLocalised": "Noter"}]})");
  InfoText t = InfoText::FromJson(j, "text 3");
  EXPECT_EQ(t.TypeText.valStandard, EnumTextType::RateUs_Rate);
  // Of the three entries only the one with "fr" as its language is dropped, because the language
  // must be a number. The record survives, and entry 14 moves up to index 1.
  ASSERT_EQ(t.allTextLocalised.size(), 2u);
  EXPECT_EQ(t.allTextLocalised[1].Language, SystemLanguage::French);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "[AllData] text 3: a translation needs"), 1);
  InfoText unknown = InfoText::FromJson(nlohmann::json::parse(R"({"TypeText": "Nope"})"), "text 9");
  EXPECT_TRUE(unknown.TypeText.IsNone());
  EXPECT_TRUE(log.Contains("[AllData] text 9: TypeText is not a known name"));
}

}  // namespace

#include "engine/render/text.h"
#include "engine/ui/text.h"

namespace {

TEST_F(TextInfoTest, BothFontsDrawEveryCharacterOfTheShippedTexts) {
  auto world = eng::Font::Default();
  auto ui = eng::ui::Font::Default();
  ASSERT_TRUE(world && ui);
  std::set<uint32_t> used;
  for (const auto& t : core->CoreData->allInfosText)
    for (const auto& l : t.allTextLocalised)
      for (uint32_t cp : eng::Font::DecodeUtf8(l.textLocalised)) used.insert(cp);
  // These are œ, ’, «, », é and …, which all lie outside ASCII. Finding them proves that the set
  // was filled and that UTF-8 was decoded into code points, not bytes.
  for (uint32_t cp : {0x153u, 0x2019u, 0xABu, 0xBBu, 0xE9u, 0x2026u}) EXPECT_TRUE(used.count(cp)) << std::hex << cp;
  for (uint32_t cp : used) {
    EXPECT_TRUE(world->HasGlyph(cp)) << "world text lacks U+" << std::hex << cp;
    EXPECT_TRUE(ui->HasGlyph(cp)) << "UI text lacks U+" << std::hex << cp;
  }
  EXPECT_FALSE(world->HasGlyph(0x4E2D)) << "a code point outside the atlas";
  // A missing glyph borrows the advance of the question mark. The next check uses that to show
  // that œ has a glyph of its own and is not falling back.
  EXPECT_EQ(world->GetGlyph(0x4E2D).advance, world->GetGlyph('?').advance);
  EXPECT_NE(world->GetGlyph(0x153).advance, world->GetGlyph('?').advance);
}

}  // namespace
