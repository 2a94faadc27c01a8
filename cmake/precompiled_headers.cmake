# Qt's headers (and GoogleTest's in the tests) are most of what every file
# compiles: each target precompiles the ones its files use most, once, so a
# fresh tree builds in a fraction of the time. LANYUE_PCH=OFF compiles each
# file on its own, which shows an include a file forgot.
option(LANYUE_PCH "Precompile the Qt and GoogleTest headers" ON)

set(LANYUE_PCH_CORE
  <QString> <QStringList> <QStringView> <QByteArray> <QList> <QHash> <QDir> <QFile>
  <QFileInfo> <array> <cstdint> <optional> <string> <utility> <vector>)
set(LANYUE_PCH_WIDGETS ${LANYUE_PCH_CORE}
  <QApplication> <QWidget> <QLabel> <QPushButton> <QLineEdit> <QComboBox> <QCheckBox>
  <QTimer> <QTableWidget> <QGroupBox> <QBoxLayout> <QHeaderView> <QSpinBox> <QKeyEvent>
  <QScreen> <QPainter>)

# lanyue_precompile(TARGET CORE|WIDGETS [TESTS])
function(lanyue_precompile target kind)
  if(NOT LANYUE_PCH)
    return()
  endif()
  set(headers ${LANYUE_PCH_${kind}})
  if("TESTS" IN_LIST ARGN)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
