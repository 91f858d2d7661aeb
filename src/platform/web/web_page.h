// What the page's script gives the game (web_page.js): the canvas, the
// player's input as it came, the sound and the tab's state.
#pragma once

#include <cstdint>

extern "C" {
// Hands the page the screen, the palette and the pass count to show and to
// read back through window.vordix.
void vordix_web_attach(const std::uint8_t* screen, const std::uint8_t* palette, const double* passes);
// Draws rows [first, end) of the picture (320x200 pixels of red, green, blue
// and 255, kept by the game at `pixels`) on the canvas.
void vordix_web_present(const std::uint8_t* pixels, int first, int end);
// Shows 320x200 ARGB pixels over the game's picture (the letter picker), or
// nothing (null).
void vordix_web_overlay(const std::uint32_t* pixels);
// Sleeps up to `ms` milliseconds, the tab handed back to the browser
// meanwhile: 1 when the player's input (a key, a touch, typed text, a pad
// plugged in) ended the sleep or was already waiting, 0 otherwise.
int vordix_web_sleep(double ms);
// Reads the game pads as they are now and keeps the saved table.
void vordix_web_pump();
// The next input reported by the page: -1 when none (see web_keys.h). With
// `room` 0 (the key buffer is full) text from the page's name field waits
// in the page rather than being dropped.
int vordix_web_take_input(int room);
// Pads, as vordix_web_pump read them: the number of slots, and for a slot
// the buttons down (bit n: button n of the standard layout), or -1 when no
// pad of the standard layout is there; the position of one of its axes.
int vordix_web_pad_slots();
int vordix_web_pad_buttons(int slot);
double vordix_web_pad_axis(int slot, int axis);
// A line is being read (1) or has ended with Enter (0): the page offers its
// name field.
void vordix_web_line(int reading);
// The run's volume (0..100: the address's, or the default) and the step of
// F9 and F10; the page keeps the player's volume and mute from there.
void vordix_web_sound(int volume, int step);
// One note as a square wave at the page's volume: frequency in Hz, length in
// milliseconds.
void vordix_web_note(int frequency, double toneMs);
// 1 while the tab is hidden or the page holds the game: its clock stops.
int vordix_web_hidden();
// How much faster than the game's pace its clock runs (1 normally; a
// watched run may be sped up).
double vordix_web_rate();
// Takes the browser's lock on the file across the site's tabs and puts the
// copy kept in the browser's storage in its place, waiting for both; 0 when
// the page keeps no such file (the game's own lock then does).
int vordix_web_lock_file(const char* path);
// Keeps the file in the browser's storage if it changed, then lets go of
// the lock; returns at once.
void vordix_web_unlock_file();
// The program has ended; `message` is what it said ("" for none).
void vordix_web_ended(int status, const char* message);
}
