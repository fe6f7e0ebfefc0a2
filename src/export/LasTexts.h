/*
 * Message strings held as inline constants, so that each file including them shares the same
 * definition.
 */
#pragma once

// The texts the LAS export shows.
inline constexpr const char* kLasInvalidRunText = "Invalid file log !!!";
inline constexpr const char* kLasGapQuestionText =
    "File corrupted !!!,\ndo you want stop the migration and use actual ripped file ?";
inline constexpr const char* kLasCompletedText = "Migration to LAS file completed.\n\n ";
inline constexpr const char* kLasTroubleOpeningText = "Trouble opening file.";
inline constexpr const char* kLasCannotCreateText = "Trouble opening or create file. ";
inline constexpr const char* kLasWriteFailedText = "Echec to create file. ";
// A printf format: its %d takes the record count as an int, so the text has to pass through a
// formatting call before it is shown.
inline constexpr const char* kLasDamagedRunText =
    "The run file is damaged after %d records.\nThe LAS file holds the log read before the damage:\n\n ";
inline constexpr const char* kLasNoRowsText = "No record of the run lies in the chosen depth range !!!";
