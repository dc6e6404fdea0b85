#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

/// lrand48's whole state: the 48-bit value its next number comes from, in
/// three 16-bit parts (lowest first, as seed48 takes it). The game draws
/// every random number of a level from lrand48, so this is what rebuilds a
/// level's hills and items.
struct RandomState {
    uint16_t parts[3] = {0, 0, 0};

    /// The state now, left as it was (seed48 hands back the state it replaces).
    static RandomState current() {
        RandomState state = swapIn(RandomState{});
        swapIn(state);
        return state;
    }
    /// Makes `next` the state; returns the one it replaces.
    static RandomState swapIn(RandomState next) {
        unsigned short in[3] = {next.parts[0], next.parts[1], next.parts[2]};
        const unsigned short* old = seed48(in);
        RandomState previous;
        for (int i = 0; i < 3; ++i) previous.parts[i] = uint16_t(old[i]);
        return previous;
    }
};
