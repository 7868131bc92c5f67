// Every plan a test makes passes the plan checker: planDiscs with the check run on its result.
#pragma once

#include "fill/DiscPlan.h"
#include "fill/PlanCheck.h"

#include <gtest/gtest.h>

#include <numeric>

// A disc takes what the request's check says, or without one its overhead and its units' costs.
inline PlanTerms termsOf(const DiscRequest &request, const std::vector<std::int64_t> &costs)
{
    const DiscSpace &space = request.space;
    DiscBytes bytes = [check = space.check](const Catalogue &, std::span<const int> units) { return check(units); };
    if (!space.check)
        bytes = [costs, overhead = space.overhead](const Catalogue &, std::span<const int> units) {
            return std::accumulate(units.begin(), units.end(), overhead,
                                   [&](std::int64_t sum, int unit) { return sum + costs[std::size_t(unit)]; });
        };
    return {space.room, space.capacity(), bytes, space.sizeStep};
}

inline void expectPlanHolds(const Catalogue &catalogue, const DiscPlan &plan, const PlanTerms &terms)
{
    for (const std::string &fault : planFaults(catalogue, plan, terms))
        ADD_FAILURE() << "the plan fails its check: " << fault;
}

inline DiscPlan checkedPlanDiscs(const Catalogue &catalogue, std::vector<std::int64_t> unitCosts,
                                 const DiscRequest &request, const FullestSubsetLimits &limits, const PlanWatch &watch)
{
    const PlanTerms terms = termsOf(request, unitCosts);
    DiscPlan plan = planDiscs(catalogue, std::move(unitCosts), request, limits, watch);
    expectPlanHolds(catalogue, plan, terms);
    return plan;
}
