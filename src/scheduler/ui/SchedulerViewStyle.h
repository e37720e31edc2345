/*
 * Supplies fixed colours and stateless helpers. The main logic is in assignLanes, which sorts the
 * spans by start, gives each the first free lane and closes a cluster once a span starts at or
 * after the end of all those before it. Its two result vectors are indexed like the input, not in
 * sorted order.
 */
#pragma once

// Colours and small helpers the scheduler's views share between laying out and painting.

#include "scheduler/SchedulerEvent.h"

#include <QColor>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace z6::viewstyle {

inline const QColor kHeaderFill(0xE4, 0xEA, 0xF4);
inline const QColor kHeaderText(0x1F, 0x2D, 0x45);
inline const QColor kTodayFill(0xF7, 0xD0, 0x7E);
inline const QColor kLine(0xC8, 0xD0, 0xDC);
inline const QColor kLightLine(0xE4, 0xE8, 0xEE);
inline const QColor kWorkFill(0xFF, 0xFF, 0xFF);
inline const QColor kOffFill(0xF1, 0xF3, 0xF7);
inline const QColor kOtherMonthFill(0xF4, 0xF4, 0xF4);
inline const QColor kEventBorder(0x7F, 0x96, 0xBE);
inline const QColor kSelectedBorder(0x1A, 0x47, 0x94);

inline QDate mondayOf(const QDate& d) {
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Sunday goes back six days.
    return d.addDays(1 - d.dayOfWeek());
}

inline QString timeText(const QTime& t) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(t, QStringLiteral("h:mm AP"));
}

// Lays the boxes of one column side by side where they overlap: each gets a lane and the
// number of lanes of its cluster.
inline void assignLanes(const std::vector<std::pair<int, int>>& spans, std::vector<int>& lane,
                        std::vector<int>& lanes) {
    const int n = int(spans.size());
    lane.assign(n, 0);
    lanes.assign(n, 1);
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // Of spans with the same start the longer comes first and so gets the lane further left.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return spans[a].first != spans[b].first ? spans[a].first < spans[b].first
                                                : spans[a].second > spans[b].second;
    });
    std::vector<int> laneEnd;
    std::vector<int> cluster;
    int clusterEnd = INT_MIN;
    // Every span of a cluster gets the same lane count, known only once the cluster is complete;
    // hence the last call after the loop.
    auto close = [&] {
        const int count = int(laneEnd.size());
        for (int i : cluster)
            lanes[i] = std::max(1, count);
        cluster.clear();
        laneEnd.clear();
    };
    for (int i : order) {
        const auto [s, e] = spans[i];
        if (s >= clusterEnd)
            close();
        int l = 0;
        // A lane is free when its end is not after s, so touching spans share one. Spans 0-60,
        // 30-90 and 60-120 get lanes 0, 1 and 0, each with a count of 2.
        while (l < int(laneEnd.size()) && laneEnd[l] > s)
            ++l;
        if (l == int(laneEnd.size()))
            laneEnd.push_back(e);
        else
            laneEnd[l] = e;
        lane[i] = l;
        cluster.push_back(i);
        clusterEnd = std::max(clusterEnd == INT_MIN ? e : clusterEnd, e);
    }
    close();
}

inline bool spansDays(const SchedulerEvent& e) {
    return e.allDay() || e.lengthSecs() >= 24 * 3600;
}

} // namespace z6::viewstyle
