/*
 * Reads which face of a periodic zone belongs to which shadow face, then finds from the geometry
 * whether a translation or a rotation relates them and lists the matching node pairs.
 * readShadowFaces collects the face pairs per zone pair and passes on to detectPeriodicity, which
 * lets each pair vote for one kind of motion; for a rotation, matchRotatedPairs then matches the
 * nodes about one axis at a time. Faces and node coordinates must already be loaded. Trouble is
 * reported through messages_, the console or a cleared hasShadowFaces_, while the return value
 * stays 0.
 */
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include "FLUENTReader.h"
#include "FluentBodyCursor.h"
#include "PeriodicRotation.h"

// Shadow-face sections, and the translation or rotation that relates the
// periodic zones, with the periodic node pairs it implies.

namespace {

// An absolute distance in the length unit of the mesh; it does not scale with the size of the
// model.
constexpr double kCoincidence = 1e-6;
constexpr double kAxisAlignment = 0.05;
constexpr double kFullTurn = 6.2831853;
constexpr double kHalfTurn = 3.14159265;

// Outcomes of the node-to-node test of one zone pair about one axis.
enum : int { kRotationMatched = 0, kRotationMismatch = 1, kRotationAmbiguous = 2 };

}  // namespace

// Returns null for an index outside the table and for a record without three or four nodes, such
// as one that was never filled. With first face id 1, index 0 is the first record.
const FluentFaceRecord* FLUENTReader::faceByIndex(std::int32_t index) const {
    // Pair indices are file face ids less 1.
    const std::int64_t at = static_cast<std::int64_t>(index) + 1 - firstFaceId_;
    if (at < 0 || at >= static_cast<std::int64_t>(faces_.size()) || at >= faceCount_) return nullptr;
    const FluentFaceRecord* f = &faces_[static_cast<std::size_t>(at)];
    if (f->nodeCount != 3 && f->nodeCount != 4) return nullptr;
    return f;
}

// Reads two ids per record and ignores the rest of it; "5 9" is stored as 4 and 8. Pairs read
// before a bad line stay in the list.
int FLUENTReader::parseShadowPairs(FluentBodyCursor& body,
                                   std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) {
    while (body.nextRecord()) {
        std::int64_t a = 0, b = 0;
        if (!body.nextInt(a) || !body.nextInt(b) || a < 1 || b < 1 || a > 0x7fffffff ||
            b > 0x7fffffff) {
            messages_.add("ERROR: readShadowFaces - a shadow face line does not start with two "
                          "face ids");
            return 1;
        }
        pairs.emplace_back(static_cast<std::int32_t>(a - 1), static_cast<std::int32_t>(b - 1));
    }
    return 0;
}

int FLUENTReader::readShadowFaces() {
    if (verbose_) std::printf("    FLUENTReader: Reading shadow faces\n");
    shadowFacePairs_.clear();
    int current = findSection(0, 18);
    if (current < 0) current = findSection(0, 2018);
    if (current < 0) current = findSection(0, 3018);
    if (current < 0) {
        std::printf("   *FLUENTReader - Warning, fluent file format error: shadow faces BC "
                    "definition with no associated shadow faces data section.  Disabling "
                    "periodicity\n");
        hasShadowFaces_ = 0;
    }
    // The search excludes its start index, so current - 1 makes it begin with the section just
    // found. If there was none, the loop does not run and detectPeriodicity gets an empty map.
    for (current = nextSectionOf(current - 1, 18); current >= 0; current = nextSectionOf(current, 18)) {
        std::int32_t first = 0, last = 0, zone = 0, shadow = 0;
        parseHexHeader(current, &first, &last, &zone, &shadow);
        // Sections with the same two zones add to one list. The reference stays valid because a
        // std::map does not move its entries.
        auto& pairs = shadowFacePairs_[{zone, shadow}];
        pairs.reserve(pairs.size() + static_cast<std::size_t>(faceCount_ > 0 ? faceCount_ / 4 : 0));
        std::unique_ptr<char[]> storage;
        FluentBodyCursor body;
        if (!openBody(current, "ERROR: readShadowFaces - shadow face section without data", storage, body))
            return 0;
        if (!body.binary()) {
            if (parseShadowPairs(body, pairs) != 0) return 0;
            continue;
        }
        const std::int64_t count = static_cast<std::int64_t>(last) - first + 1;
        // A pair takes 8 bytes, two ids of 4 each, so a range of 1 to 100 needs 800. Checking this
        // beforehand is why the loop below does not test its reads.
        if (count < 0 || static_cast<std::int64_t>(body.remaining()) < 8 * count) {
            messages_.add("ERROR: readShadowFaces - shadow face section shorter than its range");
            return 0;
        }
        for (std::int64_t i = 0; i < count; ++i) {
            std::int64_t a = 0, b = 0;
            body.nextInt(a);
            body.nextInt(b);
            pairs.emplace_back(static_cast<std::int32_t>(a - 1), static_cast<std::int32_t>(b - 1));
        }
    }
    return detectPeriodicity();
}

// Tests whether one turn about the given axis carries each first face onto its partner, and
// records the node pairs it finds. periodicAngle_ must be set, and detectPeriodicity must have
// checked the pairs, since the face pointers are used here without a null test. A mismatch lets
// the caller try the next axis; an ambiguity ends the detection.
int FLUENTReader::matchRotatedPairs(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs,
                                    int axisCode, std::map<std::int32_t, std::int32_t>& nodeMap,
                                    bool& reversed) {
    // Once one pair needed the opposite turn, every later pair must take it too.
    reversed = false;
    for (const auto& pair : pairs) {
        const FluentFaceRecord& A = *faceByIndex(pair.first);
        const FluentFaceRecord& B = *faceByIndex(pair.second);
        const int n = A.nodeCount;
        // Four nodes of three coordinates; a triangle uses the first nine values.
        double a[12], b[12];
        for (int i = 0; i < n; ++i)
            for (int d = 0; d < 3; ++d) {
                a[3 * i + d] = nodeXyz(A.nodes[i])[d];
                b[3 * i + d] = nodeXyz(B.nodes[i])[d];
            }
        std::int32_t match[4];
        if (reversed || !matchRotatedNodes(axisCode, n, a, b, match, periodicAngle_)) {
            if (!matchRotatedNodes(axisCode, n, a, b, match, -periodicAngle_)) return kRotationMismatch;
            reversed = true;
        }
        // Entries stored by a failed attempt stay: the next axis builds on them.
        for (int i = 0; i < n; ++i) {
            // match[i] is the position in B of the partner of node i of A. Node ids count from 1
            // in the face records and from 0 in nodeMap.
            const std::int32_t from = A.nodes[i] - 1, to = B.nodes[match[i]] - 1;
            const auto known = nodeMap.find(from);
            // Neighbouring faces share nodes, so a node comes up several times. The same partner
            // again is fine; a different one means that the zones do not map one to one.
            if (known != nodeMap.end() && known->second != to) {
                std::cout << "FLUENTReader - Periodicity ambiguity  " << from << " " << known->second
                          << " " << to << std::endl;
                hasShadowFaces_ = 0;
                return kRotationAmbiguous;
            }
            nodeMap[from] = to;
        }
    }
    return kRotationMatched;
}

// A pair votes for translation when shifting the first face by the distance between the two
// centres lands every node on one of its partner. Otherwise a rotation is computed from three
// points of each face, and it counts only if its axis lies close to a coordinate direction. The
// kind with more votes is then worked out in full.
int FLUENTReader::detectPeriodicity() {
    // Every pair must name two faces of three or four nodes of the same count.
    for (const auto& entry : shadowFacePairs_)
        for (const auto& pair : entry.second) {
            // Checking all pairs here first lets the later loops dereference faceByIndex directly.
            const FluentFaceRecord* a = faceByIndex(pair.first);
            const FluentFaceRecord* b = faceByIndex(pair.second);
            if (!a || !b || a->nodeCount != b->nodeCount) {
                messages_.add("ERROR: readShadowFaces - shadow face pair " +
                              std::to_string(pair.first + 1) + " " + std::to_string(pair.second + 1) +
                              " does not name two faces of the same kind");
                hasShadowFaces_ = 0;
                return 0;
            }
        }
    std::map<std::int32_t, std::int32_t> nodeMap;
    int translational = 0, rotational = 0;
    double offsetSum[3] = {0, 0, 0};
    double angleSum = 0;
    for (const auto& entry : shadowFacePairs_) {
        std::cout << "    Shadow zone pairs: " << entry.first.first << " - " << entry.first.second
                  << std::endl;
        for (const auto& pair : entry.second) {
            const FluentFaceRecord& A = *faceByIndex(pair.first);
            const FluentFaceRecord& B = *faceByIndex(pair.second);
            const int n = A.nodeCount;
            double cA[3] = {0, 0, 0}, cB[3] = {0, 0, 0};
            for (int i = 0; i < n; ++i)
                for (int d = 0; d < 3; ++d) {
                    // Dividing each term by n makes the sums the centres of the two faces.
                    cA[d] += nodeXyz(A.nodes[i])[d] / n;
                    cB[d] += nodeXyz(B.nodes[i])[d] / n;
                }
            const double offset[3] = {cB[0] - cA[0], cB[1] - cA[1], cB[2] - cA[2]};
            // A node of B can be matched only once, so n matches mean a one-to-one fit. The two
            // faces may list their nodes in different orders.
            bool taken[4] = {false, false, false, false};
            int matches = 0;
            for (int i = 0; i < n; ++i) {
                const double* a = nodeXyz(A.nodes[i]);
                for (int j = 0; j < n; ++j) {
                    if (taken[j]) continue;
                    const double* b = nodeXyz(B.nodes[j]);
                    bool same = true;
                    for (int d = 0; d < 3; ++d) same = same && std::fabs(a[d] + offset[d] - b[d]) < kCoincidence;
                    if (!same) continue;
                    const std::int32_t from = A.nodes[i] - 1, to = B.nodes[j] - 1;
                    const auto known = nodeMap.find(from);
                    if (known != nodeMap.end() && known->second != to) {
                        std::cout << "FLUENTReader - Periodicity ambiguity  " << from << " "
                                  << known->second << " " << to << std::endl;
                        hasShadowFaces_ = 0;
                        return 0;
                    }
                    nodeMap[from] = to;
                    taken[j] = true;
                    ++matches;
                    break;
                }
            }
            if (matches == n) {
                ++translational;
                // Set as soon as one pair fits; it becomes 2 below if rotation gets more votes.
                periodicity_ = 1;
                for (int d = 0; d < 3; ++d) offsetSum[d] += offset[d];
                continue;
            }
            // Three points of each face: a quadrilateral's last two nodes by their midpoint.
            double p[3][3], q[3][3];
            for (int d = 0; d < 3; ++d) {
                p[0][d] = nodeXyz(A.nodes[0])[d];
                p[1][d] = nodeXyz(A.nodes[1])[d];
                q[0][d] = nodeXyz(B.nodes[0])[d];
                q[1][d] = nodeXyz(B.nodes[1])[d];
                p[2][d] = n == 3 ? nodeXyz(A.nodes[2])[d]
                                 : 0.5 * (nodeXyz(A.nodes[2])[d] + nodeXyz(A.nodes[3])[d]);
                q[2][d] = n == 3 ? nodeXyz(B.nodes[2])[d]
                                 : 0.5 * (nodeXyz(B.nodes[2])[d] + nodeXyz(B.nodes[3])[d]);
            }
            double point[3], axis[3], angle = 0;
            periodicRotationFromFaces(p[0], p[1], p[2], q[0], q[1], q[2], point, axis, &angle);
            // A pair without a finite rotation casts no vote; a single NaN would otherwise spoil
            // angleSum for all the others.
            if (!std::isfinite(axis[0]) || !std::isfinite(axis[1]) || !std::isfinite(axis[2]) ||
                !std::isfinite(angle))
                continue;
            // For a unit axis this is 0 along a coordinate direction. The axis (0.1, 0, 0.995)
            // gives about 0.032 and passes, while one halfway between x and y gives about 0.138
            // and does not.
            if ((std::fabs(axis[0]) + std::fabs(axis[1]) + std::fabs(axis[2]) - 1) / 3 < kAxisAlignment) {
                ++rotational;
                angleSum += angle;
            }
        }
    }

    if (rotational > translational) {
        periodicity_ = 2;
        // The mean angle is turned into a whole number of sectors, so that the final angle divides
        // a full turn evenly. A mean of 0.523 gives 12.01, hence 12 sectors and an angle of
        // 0.5235988.
        const double e = kFullTurn / (angleSum / rotational);
        const double magnitude = std::fabs(e);
        double sectors = std::floor(magnitude);
        // Rounding works on the magnitude and the sign is put back afterwards, so both directions
        // round alike.
        if (magnitude - sectors >= 0.5) sectors += 1;
        if (e <= 0) sectors = -sectors;
        // Rounding to 0 happens when the mean angle is above two full turns; 1 avoids a division
        // by zero.
        if (sectors == 0) sectors = 1;
        periodicAngle_ = kFullTurn / sectors;
        std::cout << "    FLUENTReader - Rotation periodicity, angle = "
                  << periodicAngle_ * 180 / kHalfTurn << " deg  ( " << kFullTurn / periodicAngle_
                  << " instances around axis)" << std::endl;
        bool reversed = false;
        int axisCode = 0;
        for (const auto& entry : shadowFacePairs_) {
            // A zone pair without faces has nothing to test and counts as matched, so no axis is
            // tried for it.
            int outcome = entry.second.empty() ? kRotationMatched : kRotationMismatch;
            reversed = false;
            for (axisCode = 0; axisCode < 3 && outcome == kRotationMismatch; ++axisCode) {
                outcome = matchRotatedPairs(entry.second, axisCode, nodeMap, reversed);
                if (outcome == kRotationAmbiguous) return 0;
                // Leaving before the increment keeps axisCode at the axis that matched, which the
                // report below prints.
                if (outcome == kRotationMatched) break;
            }
            if (outcome != kRotationMatched) {
                std::cout << "   *FLUENTReader - Error detecting periodicity connectivity "
                             "(node-to-node test).  Disabling periodicity"
                          << std::endl;
                periodicity_ = 0;
                hasShadowFaces_ = 0;
                return 0;
            }
            if (entry.second.empty()) axisCode = 0;
        }
        // A reversed match means that the opposite turn carries the first faces onto their
        // partners, so the stored angle takes that sign.
        if (reversed) {
            periodicAngle_ = -periodicAngle_;
            std::cout << "    FLUENTReader - Angle reversed " << std::endl;
        }
        // Character 90 is Z, so the codes 0, 1 and 2 print as Z, Y and X.
        std::printf("    FLUENTReader - Periodicity rotation around axis %d %c\n", axisCode,
                    static_cast<char>(90 - axisCode));
    } else if (translational > rotational && rotational == 0) {
        periodicity_ = 1;
        // The mean offset of all pairs. The branch condition guarantees at least one translational
        // vote, so the divisor is not 0.
        for (int d = 0; d < 3; ++d) periodicTranslation_[d] = offsetSum[d] / translational;
        std::cout << "    FLUENTReader - Translation periodicity (" << periodicTranslation_[0] << " "
                  << periodicTranslation_[1] << " " << periodicTranslation_[2] << ")" << std::endl;
    } else if (translational > rotational) {
        std::cout << "ERROR DETECTING PERIODICITY" << std::endl;
    } else {
        // Equal votes end here, including none at all, as with an empty pair list.
        std::cout << "   *FLUENTReader - WARNING - Unable to autodetect periodicity" << std::endl;
    }
    // The map holds each node once and in ascending order. Entry i of periodicNodes_ belongs to
    // entry i of periodicPartners_, so the two must grow together.
    for (const auto& pair : nodeMap) {
        periodicNodes_.push_back(pair.first);
        periodicPartners_.push_back(pair.second);
    }
    std::cout << "    FLUENTReader - " << periodicNodes_.size() << " periodic nodes pairs" << std::endl;
    return 0;
}
