// The print position files (HCFAPos.ini, HCFAPos0212.ini): any file loads into settings the
// print dialog can show and save again.
#include "FuzzSupport.h"

#include "print/HCFAPrintSettings.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace z6;
    fuzz::startQt(true);
    // A new name for each input: Qt keeps settings files it has read and may not notice a
    // file rewritten within the same instant.
    static int n = 0;
    const QString path = fuzz::writeFile(QStringLiteral("HCFAPos%1.ini").arg(++n), data, size);
    {
        print::THCFAPrintSettings settings(path);
        if (settings.font.pointSize() <= 0)
            fuzz::fail("the settings give a font without a size");
        // Labels and steps as the dialog makes them from what was read.
        print::THCFAPrintSettings::fontLabel(settings.font);
        for (int* value :
             {&settings.formOffsetX, &settings.formOffsetY, &settings.carrierOffsetX,
              &settings.carrierOffsetY, &settings.verticalSpacing, &settings.horizontalSpacing}) {
            int v = *value;
            print::THCFAPrintSettings::step(v, 1);
            print::THCFAPrintSettings::step(v, -1);
        }
    }
    QFile::remove(path);
    return 0;
}
