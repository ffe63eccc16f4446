-- Old times were a date and time value and minutes; they become "hh:mm:ss".
UPDATE MV_AGENDANOVEDADES SET INICIO_TEXTO = strftime('%H:%M:%S', INICIO),
    TIEMPO_TEXTO = printf('%02d:%02d:00', COALESCE(TIEMPO, 0) / 60, COALESCE(TIEMPO, 0) % 60);
