#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvik {

class ValueStore;

// A key and the value written into it when it reads "empty".
struct KeyDefault {
  std::string key;
  int value;
};

// Start-up's three keys, in the order start-up writes them.
const std::vector<KeyDefault>& startupDefaults();
// The language screen's two keys, in its order.
const std::vector<KeyDefault>& languageScreenDefaults();
// Every key whose default the menu writes, in the menu's order (the car pair among them).
const std::vector<KeyDefault>& menuDefaults();

// The default of any key the game stores; nothing for a key the game does not know.
std::optional<int> keyDefault(std::string_view key);

// Writes the defaults of a table into its empty keys. False when a write failed.
bool writeDefaults(ValueStore& store, const std::vector<KeyDefault>& table);

// The menu's writes at every entry: its defaults, the car rule right after the car pair (a
// current car level of 200 or less restarts the cars at 201 with 200 done),
// and "sorpainst.txt" forced to 0 right after its default. False when a write failed.
bool writeMenuDefaults(ValueStore& store);

// Reading the audio switches: music is on unless the key holds 0, effects are off only when it
// holds 1, so a damaged key never silences or deafens the game by surprise.
bool musicOn(const ValueStore& store);
bool soundsOff(const ValueStore& store);

}  // namespace quorvik
