-- Old times were a date and time value and minutes; they become "hh:mm:ss".
UPDATE MV_AGENDANOVEDADES SET INICIO_TEXTO = to_char(INICIO, 'HH24:MI:SS'),
    TIEMPO_TEXTO = to_char(make_interval(mins => COALESCE(TIEMPO, 0)), 'HH24:MI:SS');
