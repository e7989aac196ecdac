procedure Two_Main is
begin
   null;
end Two_Main;
