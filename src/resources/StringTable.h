#pragma once
#include <cstdint>
#include <string>

// The text of string resource `id` in the language `langId` (a language
// identifier; its low ten bits are the primary language). Languages without
// a text of their own get the English one; an unknown id gives "".
std::string LoadResourceString(int id, std::uint16_t langId = 0);

constexpr int kIdsAboutBox = 152;
