// The Qt headers that nearly every translation unit of the program includes,
// precompiled once for all targets (see Tarvisol.cmake). Only headers whose
// content does not depend on which Qt modules a target links belong here
// (QtSql's umbrella header does, through its relational delegate).
#pragma once

#include <QtCore/QtCore>
#include <QtGui/QtGui>
#include <QtWidgets/QtWidgets>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>
#include <QtSql/QSqlField>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlQueryModel>
#include <QtSql/QSqlRecord>
