#include "foundation/Comb.h"

namespace mn {

int64_t newton(uint32_t n, uint32_t k)
{
    int64_t c = 1;
    for (uint32_t j = 0; j < k; ++j)
        c = c * (int64_t(n) - j) / (j + 1);
    return c;
}

newton_table::newton_table(uint32_t n, uint32_t k) : table_(n + 1, k + 1)
{
    for (uint32_t i = 0; i <= n; ++i) {
        int64_t c = 1;
        for (uint32_t j = 0; j <= k; ++j) {
            table_[i][j] = c;
            // Past j = i the factor (i - j) is 0 and every later entry too.
            c = c * (int64_t(i) - j) / (j + 1);
        }
    }
}

}  // namespace mn
