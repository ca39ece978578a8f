/*
 * Gathers the four registration functions of the story sources behind one call, which runs them in
 * turn.
 */
#include "news/stories17.h"

namespace corvane::news {

void registerRankedStories();
void registerFeatureStories();
void registerAwardStories();
void registerMarketStories();

void registerStories17() {
    registerRankedStories();
    registerFeatureStories();
    registerAwardStories();
    registerMarketStories();
}

}  // namespace corvane::news
