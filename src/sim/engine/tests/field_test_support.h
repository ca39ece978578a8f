// Test support of the fielding plays: the in-memory game of the base-running
// tests with the fielders' arms and experience set, neutral throwing
// settings, a host that records every fielding callback, and a receiver of
// the tag-up questions. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/range_table.h"
#include "platform/xml/document.h"
#include "sim/engine/tests/runs_test_support.h"
#include "sim/types/manager_orders.h"

namespace corvane::sim::testing {

// The result bits of a ball in play taken by fielder f (1..9).
inline std::int32_t fieldedBy(std::int32_t f) { return simResult_PossibleOut | (simResult_To1 << (f - 1)); }

class FieldGame : public TestGame {
public:
    using CGameSimulator::mbRaiseEvents;
    using CGameSimulator::mlErrorsThisHalf;
    using CGameSimulator::mlHalfInning;
};

// Every status line and fielding callback, in order, as text.
class FieldHost : public RecordingHost {
public:
    std::vector<std::string> calls;

    void statusMessage(const std::string& s, std::int32_t delay) override {
        RecordingHost::statusMessage(s, delay);
        calls.push_back("status " + s);
    }
    void FlyOut(std::int32_t where, std::int32_t distance, const std::string& depth,
                const std::string& location) override {
        calls.push_back("FlyOut " + std::to_string(where) + "," + std::to_string(distance) + "," + depth + "," +
                        location);
    }
    void LineOut(std::int32_t pos, const std::string& location) override {
        calls.push_back("LineOut " + std::to_string(pos) + "," + location);
    }
    void groundOut(std::int32_t a, std::int32_t b, const std::string& text, const std::string& location) override {
        calls.push_back("groundOut " + std::to_string(a) + "," + std::to_string(b) + "," + text + "," + location);
    }
    void groundIntoDP(std::int32_t a, std::int32_t b, const std::string& text, const std::string& location) override {
        calls.push_back("groundIntoDP " + std::to_string(a) + "," + std::to_string(b) + "," + text + "," + location);
    }
    std::vector<std::string> statusLines() const {
        std::vector<std::string> out;
        for (const auto& [s, delay] : status) out.push_back(s);
        return out;
    }
};

// Answers the tag-up questions and keeps them.
class TagupAnswers : public IGameSimulatorEvents {
public:
    bool tagUp = false;
    bool makeThrow = false;
    std::vector<std::string> tagQuestions;
    std::vector<std::string> throwQuestions;
    void GetTagupDecision(bool& answer, const std::string& message) override {
        tagQuestions.push_back(message);
        answer = tagUp;
    }
    void GetTagupThrowDecision(bool& answer, const std::string& message) override {
        throwQuestions.push_back(message);
        answer = makeThrow;
    }
};

class FieldTest : public EngineRunsTest {
protected:
    // The arm class of every fielder: neither helps nor hurts a chance.
    static constexpr std::int32_t kAverageClass = 3;

    void SetUp() override {
        EngineRunsTest::SetUp();
        auto& t = simModel().tunables;
        t.ofArmMultiplier = Fixed4::fromReal(1);
        t.outfieldAdvances = Fixed4::fromReal(1);
        gameOrders().blank();
        fresh();
    }
    void TearDown() override {
        gameOrders().blank();
        field = nullptr;
        EngineRunsTest::TearDown();
    }

    // A new game: visitors batting in the first with no outs, every fielder
    // of average arm at full strength everywhere, the batter named.
    FieldGame& fresh() {
        auto g = std::make_unique<FieldGame>();
        field = g.get();
        game = std::move(g);
        for (CTeamGameState* team : {&field->home(), &field->visitors()}) {
            for (CPlayerState* p : team->Players()) {
                p->setValue(psd_ArmClass, kAverageClass);
                for (std::int32_t pos = 0; pos < 9; ++pos) {
                    p->setValue(static_cast<playerStateData>(psd_PosReductionRating1 + pos), 1.0);
                }
            }
        }
        field->batter().setValue(psd_LinkablePlayerName, "Batter9");
        return *field;
    }

    // Factors of the tag-up range table for outfielders 7..9 ("1/1/1").
    void tagupFactors(const std::string& factors) {
        const std::string xml = "<E><TAGUP_LOCATION_MODIFIER RangeMin='7' RangeMax='9'>" + factors +
                                "</TAGUP_LOCATION_MODIFIER></E>";
        corvane::xml::Document doc;
        ASSERT_TRUE(doc.loadString(xml));
        auto table = std::make_shared<core::CXMLRangeTable>();
        table->init("TAGUP_LOCATION_MODIFIER", &doc);
        field->moTagupLocationModifier = table;
    }

    // The name of the runner who started on base n (1..3), or of the batter (0).
    std::string nameOf(std::int32_t n) {
        return n == 0 ? field->batter().getText(psd_name) : field->slot(n).getText(psd_name);
    }
    // The text with {1}, {2} and {3} replaced by those runners' names.
    std::string withNames(std::string text) {
        for (std::int32_t n = 1; n <= 3; ++n) {
            const std::string mark = "{" + std::to_string(n) + "}";
            for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
                text.replace(at, mark.size(), nameOf(n));
            }
        }
        return text;
    }

    FieldGame* field = nullptr;
};

}  // namespace corvane::sim::testing
