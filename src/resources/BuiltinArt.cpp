/*
 * Serves the built-in pictures either by resource number or by a button name such as "RECORDU".
 * Numbered pictures come from a list of number and drawing pairs built once on first use. Named
 * pictures are split into a caption and a trailing U or D, then drawn from that caption's listed
 * ButtonLook, or from a plain caption look when none is listed. Both loaders share one
 * mutex-guarded cache: every named image is kept, and a numbered one is kept only when it is
 * small. The slot, theme-entry and style-record lookups only translate indexes into numbers from
 * the same list, and InstallBuiltinImages passes both loaders to gfx.
 */
#include "resources/BuiltinArt.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/gfx/ImageSource.h"
#include "resources/ButtonArt.h"
#include "resources/GaugeArt.h"

namespace resources {
namespace {

using art::ButtonLook;
using art::Symbol;

// Accent colours shared by the numbered button pictures and the caption looks below.
const gfx::Pixel kWhite = gfx::MakePixel(235, 235, 235);
const gfx::Pixel kGreen = gfx::MakePixel(60, 210, 110);
const gfx::Pixel kRed = gfx::MakePixel(230, 50, 40);
const gfx::Pixel kAmber = gfx::MakePixel(245, 170, 30);
const gfx::Pixel kYellow = gfx::MakePixel(250, 220, 50);
const gfx::Pixel kBlue = gfx::MakePixel(110, 180, 240);

// Used twice: as this plate's picture number and as the strip of gauge style record 9 in
// BuiltinSpriteResource.
constexpr int kHistogramPicture = 254;
// Between the label's place (x 30 in the record's defaults) and the value's (x 220, up to 8 characters
// in some layouts), inside the plate's frame.
constexpr gfx::Rect kHistogramBars{150, 7, 212, 32};

// A resource number and the code that draws it; draw runs again on every load that finds nothing
// in the cache.
struct NumberedPicture {
    int number;
    std::function<gfx::Bitmap()> draw;
};

// Always a 32x32 look with no text, so ButtonImage treats it as small and symbol-only.
gfx::Bitmap Button(Symbol symbol, gfx::Pixel accent, bool pressed) {
    return art::ButtonImage(ButtonLook{symbol, accent, "", 32, 32}, pressed);
}

// The list is built once, on the first call, as a function-local static. LoadBuiltinBitmap uses
// the first entry with a matching number, so an entry added with a number already in the list
// would never be reached.
const std::vector<NumberedPicture>& NumberedPictures() {
    static const std::vector<NumberedPicture> pictures = [] {
        std::vector<NumberedPicture> list;
        struct Sized {
            int number, width, height;
        };
        // Plain strips of the slots no gauge draws from.
        static constexpr Sized kPlain[] = {{130, 2660, 25},  {217, 1605, 13},  {216, 1750, 50},
                                           {266, 3500, 100}, {267, 1680, 150}, {190, 75, 200},
                                           {156, 75, 400},   {153, 75, 200}};
        // Each lambda captures its Sized entry by value, so drawing needs nothing from the loop.
        for (const Sized& s : kPlain)
            list.push_back({s.number, [s] { return art::Placeholder(s.width, s.height); }});
        // Layout backgrounds (theme entries 0..11), each tinted a little differently.
        static constexpr Sized kBackgrounds[] = {{385, 900, 320},  {387, 900, 640},  {257, 1000, 540},
                                                 {258, 800, 540},  {276, 1400, 620}, {275, 1200, 1060},
                                                 {260, 820, 850},  {261, 820, 1700}, {408, 820, 860},
                                                 {409, 820, 1720}, {356, 1650, 820}, {355, 1650, 1640}};
        // The variant is the theme entry, and the table order matches
        // BuiltinResourceForThemeEntry. For example, entry 4 is number 276, 1400x620, drawn with
        // tint variant 4.
        for (int variant = 0; variant < 12; ++variant) {
            const Sized s = kBackgrounds[variant];
            list.push_back({s.number, [s, variant] { return art::Background(s.width, s.height, variant); }});
        }
        // Sprite strips and panels.
        list.push_back({226, [] { return art::DialStrip(128, 14, 1792, 128); }});
        // The arguments are frame width, frame count, strip width and height. Each strip width
        // here is count times frame width, for example 15 x 256 = 3840, so Strip never clips a
        // frame.
        list.push_back({255, [] { return art::RampStrip(256, 15, 3840, 256); }});
        list.push_back({418, [] { return art::HalfDialStrip(256, 15, 3840, 128); }});
        list.push_back({279, [] { return art::BarStrip(320, 11, 3520, 128, gfx::Rect{10, 78, 310, 94}); }});
        list.push_back({282, [] { return art::BarStrip(760, 11, 8360, 60, gfx::Rect{150, 14, 540, 46}); }});
        // Number 381 is also the strip that style records 7 and 10 both map to.
        list.push_back({381, [] { return art::Panel(180, 32); }});
        list.push_back({371, [] { return art::Panel(600, 150); }});
        list.push_back({372, [] { return art::Panel(350, 90); }});
        list.push_back({373, [] { return art::Panel(350, 40); }});
        // The histogram's own plate (the unit maker's pictures give it a corner of the ramp strip).
        list.push_back({kHistogramPicture, [] { return art::HistogramPanel(350, 40, kHistogramBars); }});
        // Button images; pairs are the normal picture and then the pressed one.
        struct NumberedButton {
            int number;
            Symbol symbol;
            gfx::Pixel accent;
            bool pressed;
        };
        // Each state comes as a pair: the even or lower number is the raised image and the next
        // one is pressed. 170/171 also change accent, so the connected state looks different even
        // when not pressed.
        const NumberedButton buttons[] = {
            {170, Symbol::Connect, kWhite, false},  // CONNECT, disconnected
            {171, Symbol::Connect, kGreen, true},   // CONNECT, connected
            {346, Symbol::Lamp, kGreen, false},     // switch on
            {347, Symbol::Lamp, kGreen, true},
            {348, Symbol::Lamp, kRed, false},  // switch off
            {349, Symbol::Lamp, kRed, true},
            {487, Symbol::Lamp, kBlue, false},  // switch sent, status not back yet
            {488, Symbol::Lamp, kBlue, true},
            {471, Symbol::Lamp, kGreen, false},  // switch panel: on
            {472, Symbol::Lamp, kGreen, true},
            {473, Symbol::Lamp, kRed, false},  // switch panel: off
            {474, Symbol::Lamp, kRed, true},
            {483, Symbol::Flash, kWhite, false},  // flash row not sent yet
            {484, Symbol::Flash, kWhite, true},
            {485, Symbol::Check, kGreen, false},  // flash row sent
            {486, Symbol::Check, kGreen, true},
        };
        // Captured by value, because the array is local to the initialiser and is gone once the
        // list is built.
        for (const NumberedButton& b : buttons)
            list.push_back({b.number, [b] { return Button(b.symbol, b.accent, b.pressed); }});
        return list;
    }();
    return pictures;
}

// Keys are upper-case captions without the U/D suffix, which is the form the named loader looks
// up. The looks are built once; assigning through map[] means a caption listed twice keeps its
// last look.
const std::map<std::string, ButtonLook>& ButtonLooks() {
    static const std::map<std::string, ButtonLook> looks = [] {
        std::map<std::string, ButtonLook> map;
        // Small looks are 32x32 with no text. Touch looks are 96x96, which ButtonImage treats as
        // large (height of 64 or more), so their text is drawn under the symbol.
        const auto small = [&](const std::string& caption, Symbol symbol, gfx::Pixel accent) {
            map[caption] = ButtonLook{symbol, accent, "", 32, 32};
        };
        const auto touch = [&](const std::string& caption, Symbol symbol, gfx::Pixel accent,
                               const std::string& text) {
            map[caption] = ButtonLook{symbol, accent, text, 96, 96};
        };
        // Main window.
        small("FLASH", Symbol::Flash, kYellow);
        small("RECORD", Symbol::Record, kRed);
        small("SAVE", Symbol::Save, kBlue);
        small("STOP", Symbol::Stop, kAmber);
        small("CLEAR", Symbol::Clear, kWhite);
        small("CONNECT", Symbol::Connect, kWhite);
        small("PAGE", Symbol::Next, kWhite);
        small("DISPLAY", Symbol::Preferences, kBlue);
        small("OK", Symbol::Check, kGreen);
        // A switch button's own picture stands for a state not known (none reported yet, or the link
        // that reported it lost): yellow, as its tooltip says beside red for off and green for on.
        for (int k = 0; k < 12; ++k) small("DRELKIN" + std::to_string(k), Symbol::Lamp, kYellow);
        // Dialogs and pages.
        small("PREFSAVE", Symbol::Save, kBlue);
        small("PREFOK", Symbol::Check, kGreen);
        small("PREFCLOSE", Symbol::Close, kRed);
        small("DOWN", Symbol::Down, kWhite);
        small("DKRED", Symbol::Lamp, kRed);
        small("TACADJUP", Symbol::Up, kGreen);
        small("TACADJDN", Symbol::Down, kAmber);
        small("PB_PF", Symbol::FastForward, kWhite);
        small("PB_SF", Symbol::StepForward, kWhite);
        small("PB_STOP", Symbol::Stop, kAmber);
        small("PB_SB", Symbol::StepBack, kWhite);
        small("PB_PB", Symbol::FastBack, kWhite);
        // Touch menu.
        touch("TOUCHCONNECT", Symbol::Connect, kWhite, "CONNECT");
        touch("TOUCHRECORD", Symbol::Record, kRed, "RECORD");
        touch("TOUCHFLASH", Symbol::Flash, kYellow, "FLASH");
        touch("TOUCHPREF", Symbol::Preferences, kBlue, "SETUP");
        touch("TOUCHNEXT", Symbol::Next, kWhite, "NEXT");
        touch("TOUCHEXIT", Symbol::Exit, kRed, "EXIT");
        touch("TOUCHDRELKIN", Symbol::Lamp, kGreen, "SWITCHES");
        touch("TACADJ", Symbol::Tachometer, kAmber, "TACH");
        touch("FULLSCREEN", Symbol::FullScreen, kWhite, "FULL");
        return map;
    }();
    return looks;
}

// A caption without a listed look: its text on a plain button sized to it.
ButtonLook PlainLook(const std::string& caption) {
    // Nine pixels per character plus 8, clamped to 32..160. "HELLO" gives 53, one character gives
    // 32 (17 clamped up), and 17 or more characters give 160.
    const int width = std::clamp(static_cast<int>(caption.size()) * 9 + 8, 32, 160);
    return ButtonLook{Symbol::Caption, kWhite, caption, width, 24};
}

// A caption is 1 to 32 letters, digits, '_' or '-'. The unsigned char parameter keeps isalnum away
// from negative char values.
bool IsCaption(const std::string& caption) {
    return !caption.empty() && caption.size() <= 32 &&
           std::all_of(caption.begin(), caption.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// Each character goes through unsigned char for the same reason as in IsCaption.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Drawn pictures kept for the life of the program: the button images, which every dialog showing a
// button asks for again. Strips, panels and backgrounds are drawn each time they are asked for: the
// dashboard keeps them in its own slots while it uses them, so a copy here would only double them.
constexpr std::size_t kLargestKeptPixels = 96 * 96;
// The one mutex guards both maps. Kept images are shared_ptr to const, so a kept bitmap is never
// changed after it is stored.
struct Cache {
    std::mutex mutex;
    std::map<int, std::shared_ptr<const gfx::Bitmap>> numbered;
    std::map<std::string, std::shared_ptr<const gfx::Bitmap>> named;
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

// An unknown number returns nullopt before the lock is taken. Drawing happens while the lock is
// held, so other loads wait behind a slow strip. Only pictures of at most 96*96 pixels are kept: a
// 32x32 button is kept, while a 1792x128 dial strip is drawn again on each call.
std::optional<gfx::Bitmap> LoadBuiltinBitmap(int number) {
    const auto& pictures = NumberedPictures();
    const auto found = std::find_if(pictures.begin(), pictures.end(),
                                    [number](const NumberedPicture& p) { return p.number == number; });
    if (found == pictures.end()) return std::nullopt;
    Cache& cache = TheCache();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    // A hit returns a Bitmap made from the kept one, not the shared pointer itself.
    if (const auto kept = cache.numbered.find(number); kept != cache.numbered.end()) return *kept->second;
    gfx::Bitmap picture = found->draw();
    if (picture.Pixels().size() <= kLargestKeptPixels)
        cache.numbered[number] = std::make_shared<const gfx::Bitmap>(picture);
    return picture;
}

// Upper-casing first means "flashd" and "FLASHD" share one cache entry. For "flashD", the state is
// 'D' (pressed) and the caption is "FLASH". Any final letter other than U or D, or a caption that
// fails IsCaption, gives nullopt.
std::optional<gfx::Bitmap> LoadBuiltinBitmap(const std::string& name) {
    const std::string upper = Upper(name);
    if (upper.size() < 2) return std::nullopt;
    const char state = upper.back();
    const std::string caption = upper.substr(0, upper.size() - 1);
    if ((state != 'U' && state != 'D') || !IsCaption(caption)) return std::nullopt;
    Cache& cache = TheCache();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    // map[] inserts an empty slot on a miss, and the next lines fill it. Named images are kept
    // whatever their size.
    auto& slot = cache.named[upper];
    if (!slot) {
        const auto& looks = ButtonLooks();
        const auto look = looks.find(caption);
        slot = std::make_shared<const gfx::Bitmap>(
            art::ButtonImage(look != looks.end() ? look->second : PlainLook(caption), state == 'D'));
    }
    return *slot;
}

// Style records 0..10 map to strip numbers; anything else gives -1. Records 7 and 10 share 381.
int BuiltinSpriteResource(int styleRecord) {
    static constexpr int kStrips[11] = {255, 226, 279, 282, 371, 372, 373, 381, 418, kHistogramPicture, 381};
    return styleRecord >= 0 && styleRecord < 11 ? kStrips[styleRecord] : -1;
}

int BuiltinResourceForThemeEntry(int entry) {
    static constexpr int kBackgrounds[12] = {385, 387, 257, 258, 276, 275, 260, 261, 408, 409, 356, 355};
    return entry >= 0 && entry < 12 ? kBackgrounds[entry] : -1;
}

// The table is built once: fixed slots first, then theme entries, then style records. For example,
// slot 24 is record 0, which is 255, and slot 8 is theme entry 0, which is 385. Slots not listed
// (such as 5, 7, 14, 21, 23 and 33..36) give -1.
int BuiltinResourceForSlot(int slot) {
    static const std::map<int, int> kSlots = [] {
        std::map<int, int> map{{0, 130}, {1, 217},  {2, 216},  {3, 266},
                               {4, 267}, {37, 190}, {38, 156}, {39, 153}};
        // Theme slot k holds theme entry k.
        static constexpr int kThemeSlots[12] = {8, 15, 9, 16, 11, 18, 6, 13, 10, 17, 12, 19};
        for (int entry = 0; entry < 12; ++entry)
            map[kThemeSlots[entry]] = BuiltinResourceForThemeEntry(entry);
        static constexpr int kSpriteSlots[11][2] = {{20, 1},  {22, 9}, {24, 0}, {25, 8}, {26, 2}, {27, 3},
                                                    {28, 10}, {29, 4}, {30, 5}, {31, 6}, {32, 7}};
        // Each pair is a slot and a style record, resolved through BuiltinSpriteResource so both
        // tables agree.
        for (const auto& [slot, record] : kSpriteSlots) map[slot] = BuiltinSpriteResource(record);
        return map;
    }();
    const auto found = kSlots.find(slot);
    return found != kSlots.end() ? found->second : -1;
}

// Goes through the numbered loader, so the same cache rules apply to strips.
std::optional<gfx::Bitmap> BuiltinSpriteStrip(int styleRecord) {
    const int number = BuiltinSpriteResource(styleRecord);
    if (number < 0) return std::nullopt;
    return LoadBuiltinBitmap(number);
}

std::vector<int> BuiltinBitmapNumbers() {
    std::vector<int> numbers;
    for (const auto& picture : NumberedPictures()) numbers.push_back(picture.number);
    // Sorted ascending, unlike the list itself, which is in drawing-group order.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::vector<std::string> BuiltinButtonCaptions() {
    std::vector<std::string> captions;
    // std::map iterates keys in order, so the captions are already sorted.
    for (const auto& [caption, look] : ButtonLooks()) captions.push_back(caption);
    return captions;
}

// Registers the name loader and the number loader, in that order, as the gfx image source; each
// lambda forwards to the matching overload.
void InstallBuiltinImages() {
    gfx::SetImageSource(gfx::ImageSource{[](const std::string& name) { return LoadBuiltinBitmap(name); },
                                         [](int number) { return LoadBuiltinBitmap(number); }});
}

}  // namespace resources
