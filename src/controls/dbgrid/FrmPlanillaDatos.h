#pragma once

#include <QWidget>

class JxDbGrid;

// The data sheet window ("Planilla de Datos"): one paged data grid over the
// caller's SELECT and key column, on the main session's database.
class frmPlanillaDatos : public QWidget
{
    Q_OBJECT
public:
    explicit frmPlanillaDatos(QWidget *parent = nullptr);

    QString SQL;
    QString PrimaryKey;
    JxDbGrid *JxDbGrid1;

    // The window's load: the grid set up and loaded over SQL.
    void Form_Load();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool m_cargada = false;
};
