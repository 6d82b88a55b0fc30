// The yardstick of reading a DXF drawing (DxfPlainPairs.h) as a program of its own, for
// timing it by hand beside qv_dxf_read_to_shapes.
//
//     qv_dxf_tokenize_plain drawing.dxf
//
// Prints the number of pairs and the sum of the values kept, so that nothing is left undone.
#include "dxfread/DxfPlainPairs.h"

#include <cstdio>

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s drawing.dxf\n", argv[0]);
        return 2;
    }
    PlainPairs plain;
    if (!ReadPlainPairs(QString::fromLocal8Bit(argv[1]), plain)) {
        std::fprintf(stderr, "the drawing cannot be read\n");
        return 1;
    }
    double sum = 0;
    for (const double v : plain.values)
        sum += v;
    std::printf("%zu pairs, %zu values, sum %.3f\n", plain.pairs, plain.values.size(), sum);
    return 0;
}
