#pragma once
// The functions the sprig_web_*.js files give the backend. Each call is on the main thread and returns at once.
#include <cstdint>

extern "C" {
// Input: the next queued page event into `fields` (x, y in 0..1 of the canvas from its top-left; ax,
// ay, az in g; key code); returns its InputType, or -1 when the queue is empty. A Text event's UTF-8
// is then in a buffer from malloc that sprig_web_event_text returns (the caller frees it).
int sprig_web_next_event(float* fields);
char* sprig_web_event_text();
void sprig_web_listen(int scripted);
void sprig_web_set_text_input(int active);
// The edit field on the screen, in 0..1 of the canvas from its top-left (all 0: none): a tap there
// focuses the page's text input inside the tap's own handler, where a phone opens its keyboard.
void sprig_web_set_text_field(float left, float top, float right, float bottom);
void sprig_web_set_tilt_enabled(int enabled);
int sprig_web_has_motion_sensor();
char* sprig_web_language();
int sprig_web_open_url(const char* url);
void sprig_web_frame_drawn();
// Whether the page is hidden (another app or tab in front).
int sprig_web_page_hidden();

// Text: the label in RGBA (plain glyphs in `ink`, 0xRRGGBB; emoji in their own colours) in a malloc'd
// buffer of w*h*4 bytes, or null when nothing can be drawn.
// The font is TextLayout's: a family and its style, `pixelSize` pixels to the em.
std::uint8_t* sprig_web_text(const char* text, const char* family, int bold, int italic, float pixelSize, int hAlign,
                             int vAlign, int boxWidth, int boxHeight, int ink, int maxSide, int* width, int* height);

// Sound: WebAudio, started on the page's first touch or key.
void sprig_web_audio_load(const char* path);
void sprig_web_audio_music(const char* path, int loop);
void sprig_web_audio_music_stop();
void sprig_web_audio_music_pause();
void sprig_web_audio_music_resume();
void sprig_web_audio_effect(unsigned int id, const char* path, int loop, float pitch, float pan, float gain);
void sprig_web_audio_effect_stop(unsigned int id);
void sprig_web_audio_effects_stop();
}

extern "C" {
// How far a file of the packed asset root has come (0..1, 1 on hand; asking starts its group's
// download), or -1 for a file the page does not bring in pieces.
float sprig_web_asset_arrival(const char* path);
// A picture file of the packed asset root the page decoded itself: its size into `width`, `height` and
// 1, or 0 when the page holds none for `path`. sprig_web_picture_take then writes it (`upload` 1) into
// the texture bound to TEXTURE_2D and lets it go (with `upload` 0, only lets it go): 1 when written.
int sprig_web_picture_size(const char* path, int* width, int* height);
int sprig_web_picture_take(const char* path, int upload);
}

extern "C" {
// Sends the saved files that changed since the last call to the browser's persistent storage.
void sprig_web_storage_flush();
}
