// The ball-park editor's writes: a team's own copy of a park, the park's
// fields, its photo and its GameCast layout.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/variant.h"
#include "records/park_picture.h"

namespace dao {
class Database;
}

namespace corvane::records {

// The open association the parks are read from and written to; error 3420
// when none is open.
dao::Database& parksDatabase();

// A copy of the park, with its layout, made the team's home park in one
// transaction; the copy's id.
std::int32_t copyParkForTeam(std::int32_t teamID, std::int32_t fromStadiumID);

// What the editor's fields hold of a park.
struct ParkFields {
    std::string name;
    std::int32_t altitude = 0;
    std::int32_t roof = 0;
    std::int32_t surface = 0;
    ParkFence distances{};
    ParkFence heights{};
};
// The park's fields written, in one transaction; a park without a photo
// (`fitLayout`) has its outfield places follow the new wall. The engine
// builds the park anew at its next game.
void saveParkFields(std::int32_t stadiumID, const ParkFields& fields, bool fitLayout);

// The park's photo written at once.
void saveParkPhoto(std::int32_t stadiumID, const corvane::Bytes& jpeg);

// Where the GameCast editor left its markers (in its picture's pixels).
struct ParkLayout {
    std::int32_t backgroundOffset = 0;
    std::array<std::pair<std::int32_t, std::int32_t>, 9> fielders{};
    std::array<std::pair<std::int32_t, std::int32_t>, 3> runners{};
    struct Location {
        std::string code;
        double x = 0;
        double y = 0;
    };
    std::vector<Location> locations;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
};
// The layout written, in one transaction: the fielders', runners' and
// background places in the park's row, each location in its own row.
void saveParkLayout(std::int32_t stadiumID, const ParkLayout& layout);

}  // namespace corvane::records
