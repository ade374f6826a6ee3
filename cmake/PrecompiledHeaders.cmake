# Precompiled headers: the Qt, QCoro, GoogleTest and standard headers that nearly every file
# of a target reads, parsed once per target instead of once per file; much of a build
# without optimisation goes into parsing them. The project's own headers stay out: they
# change often, and in a precompiled header they would count as system headers, whose
# warnings are not shown.
#
#   tavelin_precompiled_headers(target [QUICK] [TESTS] [QTTEST])
#
# QUICK adds Qt Gui, Qml and Quick, TESTS adds GoogleTest, QTTEST adds QtTest (each for
# targets that link them). TAVELIN_PCH=OFF builds without them (to check that every file includes what it uses).
option(TAVELIN_PCH "Use precompiled headers" ON)

function(tavelin_precompiled_headers target)
    if(NOT TAVELIN_PCH)
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 1 pch "QUICK;TESTS;QTTEST" "" "")
    set(headers
        <algorithm> <array> <chrono> <functional> <map> <memory> <optional> <string>
        <variant> <vector>
        <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QList> <QObject>
        <QPointer> <QString> <QStringList> <QTimer> <QUrl> <QVariant>
        <qcoro/qcorotask.h>)
    if(pch_QUICK)
        list(APPEND headers <QColor> <QGuiApplication> <QImage> <QQmlEngine> <QQuickItem>
             <QQuickWindow>)
    endif()
    if(pch_TESTS)
        list(APPEND headers <QTemporaryDir> <gmock/gmock.h> <gtest/gtest.h>)
    endif()
    if(pch_QTTEST)
        list(APPEND headers <QSignalSpy> <QTest>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
