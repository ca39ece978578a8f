/*
 * Draws a cap-wearing head as SVG text from a player id and an age, and chooses which picture a
 * page shows. Both source functions prefer a photo, fall back to a drawn face saved in the images
 * folder, and return the fixed silhouette when a standard exception is thrown. The id seeds one
 * small generator whose draws are used up in a fixed order, while the age only affects hair colour
 * and lines. A query is added to the returned paths but never to the file names.
 */
#include "records/player_faces.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/paths.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "records/pictures.h"

namespace corvane::records {
namespace {

// Draws of one face: the same id gives the same parts.
class Parts {
public:
    // The product is formed before the xor, so the id is spread over 64 bits and neighbouring ids
    // start from distant states. A negative id is widened with its sign, and the unsigned
    // arithmetic wraps.
    explicit Parts(std::int32_t id) : state_(0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(id) * 0xBF58476D1CE4E5B9ull) {}
    // Gives 0 to count - 1 and moves the generator on by one step; a raw value of 17 with a count
    // of 7 gives 3. The count must be positive, since zero would divide by zero.
    int pick(int count) { return static_cast<int>(next() % static_cast<std::uint64_t>(count)); }
    // A whole number from low to high.
    int between(int low, int high) { return low + pick(high - low + 1); }

private:
    // Steps the state by a fixed odd amount, so it runs through all 64-bit values before
    // repeating, then mixes a copy of it. The mixing never feeds back into the state.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
};

// One tone for the skin itself, a darker one for ears, neck shadow, nose and age lines, and one
// for the mouth.
struct Skin {
    const char* face;
    const char* shade;
    const char* lip;
};
// The table's size is the divisor of the draw and its order decides the result, so adding,
// removing or moving an entry gives existing players another skin. The same holds for the tables
// below.
constexpr std::array<Skin, 7> kSkins = {{{"#f6d3b8", "#e3b193", "#c98474"},
                                         {"#efc19d", "#d9a07c", "#bf7b67"},
                                         {"#e2ab7f", "#c88c61", "#a86a57"},
                                         {"#c98e5e", "#ad7347", "#8d5640"},
                                         {"#a86f45", "#8c5733", "#6e4030"},
                                         {"#7f5233", "#673f25", "#53301f"},
                                         {"#5e3b24", "#4a2c19", "#3d2216"}}};
constexpr std::array<const char*, 6> kHair = {"#1f1a17", "#3b2a1e", "#5a3d26", "#8a5a32", "#b98a4e", "#6b4a3a"};
constexpr std::array<const char*, 4> kEyes = {"#3a2a1c", "#4b6a8a", "#4f6b3a", "#6b4a2a"};
// Cap and jersey: a club's pair of colours and its trim.
struct Kit {
    const char* cap;
    // Also colours the seam and the button of the cap.
    const char* brim;
    // Also strokes the letter on the front of the cap.
    const char* jersey;
    const char* trim;
};
constexpr std::array<Kit, 8> kKits = {{{"#1b2f5e", "#14234a", "#f4f4f0", "#1b2f5e"},
                                       {"#a3172b", "#7e1020", "#f4f4f0", "#a3172b"},
                                       {"#0d5a3a", "#09452c", "#e9efe6", "#0d5a3a"},
                                       {"#222222", "#111111", "#d9d9d9", "#e8b923"},
                                       {"#e56b1f", "#b95415", "#2a2a2a", "#e56b1f"},
                                       {"#4a2c7a", "#371f5e", "#f1eef6", "#4a2c7a"},
                                       {"#0f6c9e", "#0b5479", "#f2f6f9", "#c8102e"},
                                       {"#7a1f2b", "#5c1720", "#c9c1a8", "#1c1c1c"}}};
// Each pair is the top and bottom colour of the background gradient.
constexpr std::array<std::array<const char*, 2>, 4> kBackdrops = {
    {{"#9fb3c8", "#5d738c"}, {"#b9b3a6", "#7b7466"}, {"#a7bba4", "#637a60"}, {"#b8a7b9", "#76647a"}}};

std::string n(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

std::string grey(std::string_view hair, int age) {
    // The higher limit has to be tested first, or a man of 40 would stop at the lighter greying
    // for 34. At 33 the drawn colour is still kept.
    if (age >= 38) return "#b9b6b0";
    if (age >= 34) return "#8d8780";
    return std::string(hair);
}

}  // namespace

std::string drawnPlayerFaceSvg(std::int32_t playerID, std::int32_t age) {
    // Every draw advances this one generator, so the order of the draws below is part of the face.
    // Inserting, dropping or moving one changes the parts drawn after it for existing ids; a new
    // feature is best drawn after the last one.
    Parts p(playerID);
    const Skin& skin = kSkins[static_cast<std::size_t>(p.pick(static_cast<int>(kSkins.size())))];
    // The hair is drawn whatever the age, so greying never shifts the later draws. The result also
    // colours brows, sideburns and whiskers.
    const std::string hair = grey(kHair[static_cast<std::size_t>(p.pick(static_cast<int>(kHair.size())))], age);
    const char* eye = kEyes[static_cast<std::size_t>(p.pick(static_cast<int>(kEyes.size())))];
    const Kit& kit = kKits[static_cast<std::size_t>(p.pick(static_cast<int>(kKits.size())))];
    const auto& backdrop = kBackdrops[static_cast<std::size_t>(p.pick(static_cast<int>(kBackdrops.size())))];
    // The face is built symmetrically about x = 48, so 19 puts the cheeks at 29 and 67. The widest
    // jaw, 18, is still narrower than the narrowest cheeks.
    const double faceWidth = p.between(19, 23);   // half the width at the cheeks
    const double jaw = p.between(12, 18);         // half the width at the chin
    // SVG's y axis points down, so a larger value makes a longer face.
    const double chin = 88 + p.between(0, 4);
    // The declarators are evaluated from left to right, so brow, nose, mouth and beard take their
    // draws in that order.
    const int browKind = p.pick(3), noseKind = p.pick(4), mouthKind = p.pick(4), beardKind = p.pick(7);
    const double eyeGap = p.between(8, 10);
    const double eyeY = 63;

    // SVG paints in document order, each shape over the earlier ones, so the text is built from
    // back to front: backdrop, jersey, neck, ears, head, features and finally the cap.
    std::string s =
        "<svg xmlns='http://www.w3.org/2000/svg' width='96' height='120' viewBox='0 0 96 120'>"
        "<defs><linearGradient id='bd' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='" +
        std::string(backdrop[0]) + "'/><stop offset='1' stop-color='" + backdrop[1] +
        "'/></linearGradient><radialGradient id='lit' cx='0.4' cy='0.35' r='0.75'><stop offset='0' stop-color='#fff' "
        "stop-opacity='0.18'/><stop offset='1' stop-color='#000' stop-opacity='0.12'/></radialGradient></defs>"
        "<rect width='96' height='120' fill='url(#bd)'/>";
    // Shoulders in the jersey, with its collar and trim.
    s += "<path d='M4 120 Q6 100 30 96 L40 93 L56 93 L66 96 Q90 100 92 120 Z' fill='" + std::string(kit.jersey) +
         "'/>";
    // The std::string wrapper is needed where a literal would otherwise be added to a plain char
    // pointer, which does not compile.
    s += "<path d='M38 93 L48 108 L58 93' fill='none' stroke='" + std::string(kit.trim) + "' stroke-width='3'/>";
    s += "<path d='M4 120 Q6 100 30 96' fill='none' stroke='" + std::string(kit.trim) + "' stroke-width='2' "
         "opacity='0.7'/><path d='M92 120 Q90 100 66 96' fill='none' stroke='" + kit.trim +
         "' stroke-width='2' opacity='0.7'/>";
    // Neck, its shadow under the jaw.
    s += "<path d='M39 82 L39 96 Q48 104 57 96 L57 82 Z' fill='" + std::string(skin.face) + "'/>";
    // A quadratic curve passes halfway between its ends and its control point, so at the centre
    // this band runs from y 90 to 94. The head painted later reaches y 86 to 90 there, which
    // leaves the shadow showing just below the chin.
    s += "<path d='M39 86 Q48 94 57 86 L57 90 Q48 98 39 90 Z' fill='" + std::string(skin.shade) + "' opacity='0.8'/>";
    // Ears.
    const double earX = faceWidth + 1;
    // The ear's centre lies one unit outside the cheek and its radius is 4, so the head painted
    // over it hides the inner 3 units and 5 stay visible.
    s += "<ellipse cx='" + n(48 - earX) + "' cy='65' rx='4' ry='7' fill='" + skin.shade + "'/>";
    s += "<ellipse cx='" + n(48 + earX) + "' cy='65' rx='4' ry='7' fill='" + skin.shade + "'/>";
    // The head: cheeks down to the jaw and chin.
    const std::string head = "M" + n(48 - faceWidth) + " 52 Q" + n(48 - faceWidth) + " 40 48 40 Q" +
                             n(48 + faceWidth) + " 40 " + n(48 + faceWidth) + " 52 L" + n(48 + faceWidth) + " 66 Q" +
                             n(48 + faceWidth - 1) + " 80 " + n(48 + jaw) + " " + n(chin - 6) + " Q48 " + n(chin + 2) +
                             " " + n(48 - jaw) + " " + n(chin - 6) + " Q" + n(48 - faceWidth + 1) + " 80 " +
                             n(48 - faceWidth) + " 66 Z";
    // The outline runs clockwise from the left cheek and mirrors itself about x = 48. With
    // faceWidth 21, jaw 15 and chin 90, the cheeks are at 27 and 69, the jaw corners at 33 and 63
    // on y 84, and the curve's lowest point is y 88.
    s += "<path d='" + head + "' fill='" + std::string(skin.face) + "'/>";
    // The same outline again with the translucent gradient, which lightens the upper left and
    // darkens towards the edge without hiding the skin colour.
    s += "<path d='" + head + "' fill='url(#lit)'/>";
    // Sideburns under the cap.
    s += "<path d='M" + n(48 - faceWidth) + " 50 L" + n(48 - faceWidth + 4) + " 50 L" + n(48 - faceWidth + 3) +
         " 62 L" + n(48 - faceWidth) + " 60 Z' fill='" + hair + "'/>";
    // The right side is the left one with the sign of each offset turned. The strip starts at y 50
    // so that the cap, painted later, covers its upper end.
    s += "<path d='M" + n(48 + faceWidth) + " 50 L" + n(48 + faceWidth - 4) + " 50 L" + n(48 + faceWidth - 3) +
         " 62 L" + n(48 + faceWidth) + " 60 Z' fill='" + hair + "'/>";
    // Facial hair.
    const std::string whisker = hair;
    // Kinds 0, 5 and 6 reach the default, so three of the seven values are clean-shaven. Whiskers
    // go over the head but under the mouth, which therefore stays visible on a beard.
    switch (beardKind) {
        case 1:  // stubble
            // Follows the jaw and chin in the hair colour, mostly transparent so that the skin
            // shows through.
            s += "<path d='M" + n(48 - faceWidth + 2) + " 70 Q" + n(48 - faceWidth + 3) + " 82 " + n(48 - jaw) + " " +
                 n(chin - 6) + " Q48 " + n(chin + 2) + " " + n(48 + jaw) + " " + n(chin - 6) + " Q" +
                 n(48 + faceWidth - 3) + " 82 " + n(48 + faceWidth - 2) + " 70 Q48 80 " + n(48 - faceWidth + 2) +
                 " 70 Z' fill='" + whisker + "' opacity='0.28'/>";
            break;
        case 2:  // moustache
            s += "<path d='M40 77 Q44 73 48 75 Q52 73 56 77 Q52 76 48 77.5 Q44 76 40 77 Z' fill='" + whisker + "'/>";
            break;
        case 3:  // goatee with its moustache
            s += "<path d='M40 77 Q44 73 48 75 Q52 73 56 77 Q52 76 48 77.5 Q44 76 40 77 Z' fill='" + whisker + "'/>";
            // The tip ends at chin + 1, three units below the lowest skin at chin - 2, so the hair
            // hangs over the chin.
            s += "<path d='M43 82 Q48 80 53 82 Q53 " + n(chin - 1) + " 48 " + n(chin + 1) + " Q43 " + n(chin - 1) +
                 " 43 82 Z' fill='" + whisker + "'/>";
            break;
        case 4:  // full beard
            // The outer edge goes down one cheek, dips to chin + 0.5 and climbs the other; the
            // inner edge returns about 3 units inside it and passes at the height of the mouth.
            s += "<path d='M" + n(48 - faceWidth) + " 62 Q" + n(48 - faceWidth + 1) + " 84 " + n(48 - jaw) + " " +
                 n(chin - 4) + " Q48 " + n(chin + 5) + " " + n(48 + jaw) + " " + n(chin - 4) + " Q" +
                 n(48 + faceWidth - 1) + " 84 " + n(48 + faceWidth) + " 62 L" + n(48 + faceWidth - 3) +
                 " 64 Q" + n(48 + faceWidth - 5) + " 76 54 80 Q48 78 42 80 Q" + n(48 - faceWidth + 5) + " 76 " +
                 n(48 - faceWidth + 3) + " 64 Z' fill='" + whisker + "'/>";
            s += "<path d='M40 77 Q44 73 48 75 Q52 73 56 77 Q52 76 48 77.5 Q44 76 40 77 Z' fill='" + whisker + "'/>";
            break;
        default:  // clean-shaven
            break;
    }
    // Eyes: whites, irises and a catch-light.
    for (const double side : {-1.0, 1.0}) {
        // Side is -1 for the left eye and 1 for the right, so an eyeGap of 9 gives centres at 39
        // and 57. Offsets multiplied by side are mirrored; the others point the same way on both
        // eyes.
        const double cx = 48 + side * eyeGap;
        s += "<ellipse cx='" + n(cx) + "' cy='" + n(eyeY) + "' rx='4.2' ry='2.6' fill='#fbfaf7'/>";
        s += "<circle cx='" + n(cx) + "' cy='" + n(eyeY) + "' r='2' fill='" + eye + "'/>";
        s += "<circle cx='" + n(cx) + "' cy='" + n(eyeY) + "' r='0.9' fill='#111'/>";
        // Not multiplied by side, so both catch-lights sit to the right, as from a single light.
        s += "<circle cx='" + n(cx + 0.7) + "' cy='" + n(eyeY - 0.8) + "' r='0.5' fill='#fff'/>";
        s += "<path d='M" + n(cx - 4.4) + " " + n(eyeY) + " Q" + n(cx) + " " + n(eyeY - 4) + " " + n(cx + 4.4) + " " +
             n(eyeY) + "' fill='none' stroke='" + skin.shade + "' stroke-width='1'/>";
        // Brows: straight, arched or heavy.
        const double by = eyeY - 6;
        const std::string width = browKind == 2 ? "2.6" : "1.8";
        // The curve's control point rises from y 56 to 54 for the arched brow.
        const std::string bend = browKind == 1 ? n(by - 3) : n(by - 1);
        // Starts at the end nearer the nose, on y 58. The outer end is at 57.5 for the straight
        // brow and 58.5 for the other two, which therefore slope down outwards.
        s += "<path d='M" + n(cx - side * 5) + " " + n(by + 1) + " Q" + n(cx) + " " + bend + " " + n(cx + side * 5) +
             " " + n(by + (browKind == 0 ? 0.5 : 1.5)) + "' fill='none' stroke='" + hair + "' stroke-width='" + width +
             "' stroke-linecap='round'/>";
        // Lines at the eyes from the early thirties.
        if (age >= 32)
            s += "<path d='M" + n(cx + side * 5.5) + " " + n(eyeY - 1) + " l" + n(side * 2.5) + " -1 M" +
                 n(cx + side * 5.5) + " " + n(eyeY + 1) + " l" + n(side * 2.5) + " 1' stroke='" + skin.shade +
                 "' stroke-width='0.8' fill='none'/>";
    }
    // Nose.
    switch (noseKind) {
        case 0:
            s += "<path d='M48 64 L46 73 Q48 75 51 73' fill='none' stroke='" + std::string(skin.shade) +
                 "' stroke-width='1.4' stroke-linecap='round'/>";
            break;
        case 1:
            s += "<path d='M49 64 Q47 70 44.5 73 Q48 76 51.5 73' fill='none' stroke='" + std::string(skin.shade) +
                 "' stroke-width='1.4' stroke-linecap='round'/>";
            break;
        case 2:
            s += "<ellipse cx='48' cy='72.5' rx='4.5' ry='2.4' fill='" + std::string(skin.shade) + "' opacity='0.7'/>";
            s += "<path d='M48 64 L47.5 71' stroke='" + std::string(skin.shade) + "' stroke-width='1.2'/>";
            break;
        // Kind 3, the last value pick(4) can give.
        default:
            s += "<path d='M47 64 Q46 70 45 72.5 Q46.5 74.5 48 73.5 Q49.5 74.5 51 72.5' fill='none' stroke='" +
                 std::string(skin.shade) + "' stroke-width='1.3' stroke-linecap='round'/>";
            break;
    }
    // Mouth.
    const std::string lip = skin.lip;
    switch (mouthKind) {
        case 0:  // a smile
            s += "<path d='M42 80 Q48 85 54 80' fill='none' stroke='" + lip + "' stroke-width='1.8' "
                 "stroke-linecap='round'/>";
            break;
        case 1:  // set
            s += "<path d='M42.5 81 L53.5 81' stroke='" + lip + "' stroke-width='1.8' stroke-linecap='round'/>";
            break;
        case 2:  // a half grin
            s += "<path d='M42 81 Q48 83 54 79' fill='none' stroke='" + lip + "' stroke-width='1.8' "
                 "stroke-linecap='round'/>";
            break;
        default:  // a grin with teeth
            // The path is closed and filled, so the teeth are the area between the straight upper
            // edge and the curve.
            s += "<path d='M42 79.5 Q48 86 54 79.5 Z' fill='#fbfaf7' stroke='" + lip + "' stroke-width='1.4' "
                 "stroke-linejoin='round'/>";
            break;
    }
    // Ageing comes in steps: eye lines at 32, these folds at 33, greying at 34 and again at 38.
    if (age >= 33)
        s += "<path d='M42 74 Q40 78 41 81 M54 74 Q56 78 55 81' fill='none' stroke='" + std::string(skin.shade) +
             "' stroke-width='0.8'/>";
    // The cap: crown, panel seam, button, front letter and brim.
    const double capLeft = 48 - faceWidth - 3, capRight = 48 + faceWidth + 3;
    // The cap is 3 units wider than the cheeks on each side and the brim 2 more, so even the
    // widest face, 23, keeps the brim between x 20 and 76 of the 96.
    s += "<path d='M" + n(capLeft) + " 54 Q" + n(capLeft) + " 24 48 23 Q" + n(capRight) + " 24 " + n(capRight) +
         " 54 Q48 48 " + n(capLeft) + " 54 Z' fill='" + kit.cap + "'/>";
    s += "<path d='M48 23 L48 51' stroke='" + std::string(kit.brim) + "' stroke-width='0.8' opacity='0.7'/>";
    s += "<circle cx='48' cy='23.5' r='2' fill='" + std::string(kit.brim) + "'/>";
    s += "<path d='M41 44 L44 33 L48 40 L52 33 L55 44' fill='none' stroke='" + std::string(kit.jersey) +
         "' stroke-width='2' stroke-linejoin='round' opacity='0.9'/>";
    // Two curves between the same ends make a lens that spans y 50.5 to 57 at the centre, above
    // the eyes, whose whites begin at 60.4.
    s += "<path d='M" + n(capLeft - 2) + " 54 Q48 47 " + n(capRight + 2) + " 54 Q48 60 " + n(capLeft - 2) +
         " 54 Z' fill='" + kit.brim + "'/>";
    s += "<path d='M" + n(capLeft + 4) + " 57 Q48 61 " + n(capRight - 4) + " 57' fill='none' stroke='#000' "
         "stroke-width='2' opacity='0.15'/>";
    s += "</svg>";
    return s;
}

namespace {

// Writes the picture under the pages' images folder; its source there.
std::string writeImage(const std::string& name, const corvane::Bytes& bytes, const std::string& query) {
    const std::string file = core::homePath("\\html\\images\\" + name);
    // The folder has to exist before the file is written into it.
    corvane::os::createFolders(std::filesystem::path(file).parent_path());
    corvane::os::writeFile(file, bytes);
    // The source uses forward slashes and carries the query, which is no part of the file's name:
    // face_7.svg on disk becomes images/face_7.svg?age=30.
    return "images/" + name + query;
}

// The query names what the face is drawn from, so that the browser never
// shows an older face kept under the same name.
std::string svgSource(const std::string& name, const std::string& svg, const std::string& query) {
    return writeImage(name, corvane::Bytes(svg.begin(), svg.end()), query);
}

}  // namespace

std::string previewPictureSource(const std::string& photoFile, const std::string& key, std::int32_t age) {
    try {
        // The preview files have fixed names, so each preview replaces the one before it; the key
        // in the query tells them apart for the browser.
        if (!photoFile.empty()) {
            const corvane::Bytes bytes = corvane::os::readFile(photoFile);
            std::int32_t width = 0, height = 0;
            // A file not recognised as a JPEG falls through to the drawn face, whereas an
            // exception while reading it leads to the silhouette. The measured size is not used
            // further.
            if (jpegSize(bytes, width, height))
                return writeImage("preview_photo.jpg", bytes, "?key=" + std::to_string(std::hash<std::string>()(key)));
        }
        std::uint32_t seed = 0;
        // A fixed base-31 sum that wraps at 32 bits, so a key gives the same face on each run,
        // which std::hash does not promise. "ab" gives 97 * 31 + 98 = 3105, and an empty key gives
        // 0.
        for (char c : key) seed = seed * 31u + static_cast<unsigned char>(c);
        // Clearing the top bit keeps the value within the non-negative range of a signed 32-bit
        // id.
        const auto id = static_cast<std::int32_t>(seed & 0x7FFFFFFF);
        return svgSource("preview_face.svg", drawnPlayerFaceSvg(id, age),
                         "?key=" + std::to_string(id) + "&age=" + std::to_string(age));
    } catch (const std::exception&) {
        return "images/nophoto.svg";
    }
}

std::string playerPictureSource(std::int32_t playerID) {
    try {
        auto rs = core::openAssocRecordset("SELECT PlayerPicID, Age FROM Player WHERE PlayerID = ?", dao::dbOpenSnapshot,
                                     dao::dbForwardOnly, {corvane::Variant(playerID)});
        if (rs->IsEOF()) {
            rs->Close();
            return "images/nophoto.svg";
        }
        const std::int32_t picID = rs->getValue(0).toLongOrZero();
        const std::int32_t age = rs->getValue(1).toLongOrZero();
        // Both columns are copied out before the close, and the recordset is no longer open while
        // the picture is extracted or drawn.
        rs->Close();
        const std::string id = std::to_string(playerID);
        // The extraction is tried only for a positive picture id, and only the emptiness of its
        // result counts. An empty one falls through to the drawn face; the path returned is built
        // here from the player id.
        if (picID > 0 && !extractPlayerPicture(playerID, "").empty())
            return "images/playerPic_" + id + ".jpg?pic=" + std::to_string(picID);
        // For a given id only the age can alter the drawing, so the age alone is enough to mark a
        // changed face.
        return svgSource("face_" + id + ".svg", drawnPlayerFaceSvg(playerID, age), "?age=" + std::to_string(age));
    } catch (const std::exception&) {
        return "images/nophoto.svg";
    }
}

}  // namespace corvane::records
