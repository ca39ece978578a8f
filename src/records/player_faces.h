// The drawn face of a player who has no photo: a head and shoulders under a
// ball cap, put together from parts chosen by the player's id (skin, hair,
// eyes, brows, nose, mouth, ears, facial hair, cap and jersey colours) and
// aged by his age (grey hair, lines). The same player always gets the same
// face; no photo of a real person is involved.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::records {

// A whole SVG picture, 96 by 120.
std::string drawnPlayerFaceSvg(std::int32_t playerID, std::int32_t age);

// The picture the pages show for the player: his stored photo written out
// (images/playerPic_<id>.jpg, with its picture id against stale copies) or,
// without one, his drawn face (images/face_<id>.svg). Relative to the pages'
// folder; the silhouette when neither can be written.
std::string playerPictureSource(std::int32_t playerID);
// The same for a man not in the association (a real player found by the
// import window): the photo file given, copied under the pages' own name,
// or a face drawn for his key.
std::string previewPictureSource(const std::string& photoFile, const std::string& key, std::int32_t age);

}  // namespace corvane::records
