/*
 * Pairs periodic faces in three steps: node pairs become an image table, the nodes of a periodic
 * face are replaced by their images, and findFace looks up the face with those nodes. A match
 * turns the image's zone to shadow in zoneTypes_ and adds the pair to shadowPairs_, both of which
 * writeZones reads later. A face without a usable image ends the run with kStatusUnpairedPeriodic
 * and a message in errorText_.
 */
#include "FLUENTWriter.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "FLUENTReader.h"
#include "FLUENTWriterSections.h"

// Periodic shadow faces: every face of a periodic zone mapped node by node onto
// its image face, whose zone becomes the shadow zone.

using namespace fluent_writer;

namespace {

std::string faceText(const FluentFaceRecord& f) {
    std::string s = "the periodic face with nodes";
    for (int k = 0; k < f.nodeCount && k < 4; ++k) s += " " + std::to_string(f.nodes[k]);
    return s + " (zone " + std::to_string(f.zone) + ")";
}

}  // namespace

// The two lists hold 0-based node indices paired by position; surplus entries of the longer list
// are ignored. An empty first list changes nothing and returns 0.
int FLUENTWriter::computePeriodicityShadowFaces(const std::vector<int>& firstNodes,
                                                const std::vector<int>& secondNodes) {
    if (firstNodes.empty()) return 0;
    hasShadowFaces_ = 1;
    // The template's zone types are taken over just when none are set yet.
    if (templateReader_ && zoneTypes_.empty()) zoneTypes_ = templateReader_->zoneTypes();
    // Indexed by 1-based node id, with 0 for "no image". The pair (4, 9) stores image[5] = 10; the
    // way back from 10 to 5 is not stored.
    std::vector<std::int32_t> image(static_cast<std::size_t>(nodeCount_) + 1, 0);
    const std::size_t pairs = std::min(firstNodes.size(), secondNodes.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        const int a = firstNodes[i], b = secondNodes[i];
        // Skipped pairs surface later as a missing image if a periodic face uses the node.
        if (a < 0 || a >= nodeCount_ || b < 0 || b >= nodeCount_) continue;
        image[static_cast<std::size_t>(a) + 1] = b + 1;
    }
    if (!facesBuilt_) buildFaces(false);
    static const char* const kNoNode[4] = {
        "FLUENTWriter::computePeriodicityShadowFaces - Error, no such periodic node on shadow face (hi #0)",
        "FLUENTWriter::computePeriodicityShadowFaces - Error, no such periodic node on shadow face (hi #1)",
        "FLUENTWriter::computePeriodicityShadowFaces - Error, no such periodic node on shadow face (hi #2)",
        "FLUENTWriter::computePeriodicityShadowFaces - Error, no such periodic node on shadow face (hi #3)",
    };
    // Faces of one zone come in runs: one zone type lookup per run. A zone
    // turns shadow only through a face of another zone, so a run keeps its type.
    bool lastKnown = false, lastPeriodic = false;
    std::int32_t lastZone = 0;
    for (std::size_t i = 0; i < faceList_.size(); ++i) {
        const FluentFaceRecord& f = faceList_[i];
        if (!lastKnown || f.zone != lastZone) {
            auto type = zoneTypes_.find(f.zone);
            lastPeriodic = type != zoneTypes_.end() && type->second == FLUENT_ZONE_PERIODIC;
            lastZone = f.zone;
            lastKnown = true;
        }
        // A zone that an earlier run turned to shadow is passed over here. Its nodes need no
        // images, since the table maps one way.
        if (!lastPeriodic) continue;
        std::int32_t ids[4] = {0, 0, 0, 0};
        for (int k = 0; k < f.nodeCount && k < 4; ++k) {
            const std::int32_t n = f.nodes[k];
            ids[k] = n > 0 && n <= nodeCount_ ? image[static_cast<std::size_t>(n)] : 0;
            if (ids[k] == 0) {
                std::printf("%s\n%d\n", kNoNode[k], n);
                errorText_ = "FLUENTWriter - " + faceText(f) + " has no periodic image of node " + std::to_string(n);
                return kStatusUnpairedPeriodic;
            }
        }
        // The key sorts the ids, so the image face matches whatever its node order: images 12, 10,
        // 11 are looked up as 10, 11, 12.
        const std::int32_t shadow = findFace(keyOfIds(ids, f.nodeCount));
        if (shadow < 0) {
            printLine("FLUENTWriter::computePeriodicityShadowFaces - Error, no such periodic face using projected shadow nodes");
            errorText_ = "FLUENTWriter - " + faceText(f) + " has no periodic image face";
            return kStatusUnpairedPeriodic;
        }
        const std::int32_t shadowZone = faceList_[static_cast<std::size_t>(shadow)].zone;
        // A zone paired with itself has no shadow side: both periodic sides carry one code.
        if (shadowZone == f.zone) {
            errorText_ = "FLUENTWriter - " + faceText(f) + " has its periodic image in its own zone: "
                         "both periodic sides lie in one zone";
            return kStatusUnpairedPeriodic;
        }
        // The first match turns the zone to shadow and later matches find it so. Another type is
        // reported, but the pair is still recorded and the loop goes on.
        std::int32_t& shadowType = zoneTypes_[shadowZone];
        if (shadowType == FLUENT_ZONE_PERIODIC)
            shadowType = FLUENT_ZONE_PERIODIC_SHADOW;
        else if (shadowType != FLUENT_ZONE_PERIODIC_SHADOW)
            printLine("FLUENTWriter::computePeriodicityShadowFaces - Inconsistent periodicity table");
        // Both values are positions in faceList_, the periodic face first, grouped by the same
        // order of zones.
        shadowPairs_[{f.zone, shadowZone}].emplace_back(static_cast<std::int32_t>(i), shadow);
    }
    return 0;
}
