// Readers of the settings texts the database hands the service. None keeps
// state; the JSON readers never raise: a text that does not parse prints the
// reader's failure message on standard output and gives an empty result.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "types/types.h"

// PARAM_SETTINGS in its stored layout: a JSON array of flat objects with
// "name_param", "sub_1_packet" and "value", one blank after every colon.
// Raises std::out_of_range when the text runs out before its closing
// bracket and std::invalid_argument for an entry whose value is missing or
// not a number (std::out_of_range for one beyond the double range); the
// message names the entry by its number and name and shows the value text.
std::vector<param_setting> parse_param_settings(std::string text);

// FU_RAW settings and telemetry JSON: an array of {"name_param", "value"};
// a later entry of the same name wins.
std::map<std::string, double> json_parse_settings_raw(std::string text);

// One section of a visualization's message settings: message code to its
// recommendation ids.
std::map<std::string, std::vector<int32_t>> json_parse_message_settings(std::string text, std::string key);

// Instance settings: numbers (a single number is a list of one), texts and
// flags by member name, added to the caller's maps. An empty text (no
// settings) adds nothing and says nothing; a text that does not parse, or
// a number out of range, prints "failed to parse vsk settings".
void json_parse_vsk_settings(std::string text, std::map<std::string, std::vector<int64_t>>& numbers,
                             std::map<std::string, std::string>& texts, std::map<std::string, bool>& flags);

// One byte per wide character: its low 8 bits.
std::string wstring_to_string(const std::wstring& text);
