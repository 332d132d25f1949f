#pragma once
// Shared by the benches that compare a small and a large case measured by turns: the median,
// the pairs themselves, and the ratio line with its smallest and largest pair.
#include <QList>

#include <algorithm>
#include <cstdio>
#include <functional>

inline double median(QList<double> werte)
{
    std::sort(werte.begin(), werte.end());
    return werte.isEmpty() ? 0 : werte[werte.size() / 2];
}

struct Paare {
    QList<double> klein, gross, verhaeltnis;   // gross / klein of each pair
};

// One warm-up of each, then `anzahl` pairs, the small case first in every pair.
inline Paare paarweiseMessen(int anzahl, const std::function<double()>& klein, const std::function<double()>& gross)
{
    klein();
    gross();
    Paare p;
    for (int i = 0; i < anzahl; ++i) {
        p.klein << klein();
        p.gross << gross();
        p.verhaeltnis << p.gross.last() / p.klein.last();
    }
    return p;
}

// "<name> <median> (<min>-<max>, n=<pairs>)"
inline void verhaeltnisZeile(const char* name, const QList<double>& verhaeltnis)
{
    std::printf("%s %.2f (%.2f-%.2f, n=%d)\n", name, median(verhaeltnis),
                *std::min_element(verhaeltnis.begin(), verhaeltnis.end()),
                *std::max_element(verhaeltnis.begin(), verhaeltnis.end()), int(verhaeltnis.size()));
    std::fflush(stdout);
}
