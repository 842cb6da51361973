// The help topics the screens name: one table for them all. A screen gives its Form
// the topic's name from here, and `revscout-catalog check` reports every name of this
// table that the help file VANTO.HLP lacks. A new screen adds its topic here (and its
// text to VANTO.HLP).
#pragma once

#include <array>
#include <string_view>

namespace rs::help {

inline constexpr std::string_view MENU = "MENU";                  // the main menu
inline constexpr std::string_view WORKSHEET = "WORKSHEET";        // the cam selection worksheet
inline constexpr std::string_view MAKERS = "MAKERS";              // engine manufacturer list
inline constexpr std::string_view MODELS = "MODELS";              // engine model list
inline constexpr std::string_view USAGE = "USAGE";                // intended usage list
inline constexpr std::string_view TIRE_TYPES = "TIRE TYPES";      // the tire type menu
inline constexpr std::string_view TIRES = "TIRES";                // tire size lists
inline constexpr std::string_view VEHICLES = "VEHICLES";          // vehicle type lists
inline constexpr std::string_view PARAMETERS = "PARAMETERS";      // lifter, carburetor, intake, exhaust lists
inline constexpr std::string_view DISPLACEMENTS = "DISPLACEMENTS";  // the model's displacements
inline constexpr std::string_view TRANSMISSION = "TRANSMISSION";  // the transmission pop-up
inline constexpr std::string_view CONFIRM = "CONFIRM";            // "Are your choices correct?"
inline constexpr std::string_view REPEAT = "REPEAT";              // "Would you like to try again?"
inline constexpr std::string_view MAILING = "MAILING";            // the mailing-list question and form
inline constexpr std::string_view REPORT_MENU = "REPORT MENU";    // the report options
inline constexpr std::string_view RECOMMENDATION = "RECOMMENDATION";  // the recommendation screens
inline constexpr std::string_view TECHNOTE = "TECHNOTE";          // the technical notes
inline constexpr std::string_view UTILITY = "UTILITY";            // the utility program menu
inline constexpr std::string_view CALC = "CALC";                  // the calculators
inline constexpr std::string_view COMPRATIO = "COMPRATIO";        // compression ratio calculator
inline constexpr std::string_view CYLVOL = "CYLVOL";              // cylinder volume calculator
inline constexpr std::string_view THEAIR = "THEAIR";              // theoretical air flow calculator
inline constexpr std::string_view ENGVOL = "ENGVOL";              // engine displacement calculator
inline constexpr std::string_view RPM = "RPM";                    // rpm at speed calculator
inline constexpr std::string_view EFRATIO = "EFRATIO";            // effective ratio calculator
inline constexpr std::string_view ET = "ET";                      // quarter-mile ET calculator
inline constexpr std::string_view CARB = "CARB";                  // carburetor size calculator
inline constexpr std::string_view TIMING = "TIMING";              // cam timing calculator
inline constexpr std::string_view CALCMSG = "CALCMSG";            // the calculators' message panel

inline constexpr std::array kNamedTopics = {
    MENU,   WORKSHEET,   MAKERS,  USAGE,   MODELS,      TIRE_TYPES,     TIRES,    VEHICLES, PARAMETERS, DISPLACEMENTS,
    TRANSMISSION, CONFIRM, REPEAT, MAILING, REPORT_MENU, RECOMMENDATION, TECHNOTE, UTILITY,  CALC,
    COMPRATIO, CYLVOL, THEAIR, ENGVOL, RPM, EFRATIO, ET, CARB, TIMING, CALCMSG,
};

}  // namespace rs::help
