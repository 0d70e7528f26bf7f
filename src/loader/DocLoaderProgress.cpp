/*
 * Keeps one process-wide progress target. The pointer is not owned, so install null before the
 * installed object is destroyed.
 */
#include "DocLoaderProgress.h"

namespace
{
DocLoaderProgress* installed = nullptr;
} // namespace

void DocLoaderProgress::Show(const QString&) {}

void DocLoaderProgress::SetValue(int) {}

DocLoaderProgress& DocLoaderProgress::Current()
{
    static DocLoaderProgress silent;
    return installed ? *installed : silent;
}

void DocLoaderProgress::Install(DocLoaderProgress* progress)
{
    installed = progress;
}
